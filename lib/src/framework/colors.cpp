/*
 * Defines the shared colour scheme whose codes are all empty.
 */
#include "framework/colors.h"

const Color<csDefault> DEFAULT_COLORS{};
