#pragma once

#include "tests/Support/SimShellFixture.h"

// The sim's data is that of seed 1, its default.
class MinuteScreenEndToEnd : public testing_support::SimShellTest {};
