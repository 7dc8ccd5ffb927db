#pragma once
// A higher folder's header, included by a lower one and including it back: a pair and a loop.
#include "low/Low.h"
