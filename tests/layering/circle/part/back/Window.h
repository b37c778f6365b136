#pragma once

#include "part/Control.h"
