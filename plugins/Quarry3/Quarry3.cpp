#include "Quarry3.h"
