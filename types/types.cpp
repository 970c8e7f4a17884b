// Type records and their sharing.
#include "types/types.h"
