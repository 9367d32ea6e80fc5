#include "Quarry4.h"
