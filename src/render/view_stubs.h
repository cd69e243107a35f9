#pragma once
// The view set-up functions the render world calls when a world begins and
// when it is freed; they are declared with the rest of the view state.
#include "render/view.h"
