#include "part/Control.h"

#include "back/Window.h"
