// Owns the precompiled test header (TestPch.h): built with a test program's flags, never run.
