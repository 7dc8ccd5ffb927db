#pragma once
// A lower folder's header that includes a higher one: the include graph's check must report it.
#include "high/High.h"
