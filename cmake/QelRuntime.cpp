// The shared test runtime is made of the program's libraries only; a library needs a source.
