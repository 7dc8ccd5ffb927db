#pragma once
// A lower folder that reaches up: with high/High.h it makes a pair of folders and a loop of two files.
#include "high/High.h"
