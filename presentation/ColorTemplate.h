#pragma once
#include "platform/engine/Color.h"

// The three colours of one background theme.
struct ColorTemplate {
    Color start;
    Color custom1;
    Color custom2;
};
