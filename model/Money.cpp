/*
 * Registers CMoney for serialization; its other code is inline.
 */
#include "model/Money.h"

IMPLEMENT_SERIAL(CMoney, CObject, 1)
