#pragma once
// The base of the five menu screens. Their backdrop covers the whole content area, so they show
// without the side bars.

#include "Code/Interface/SubHandlers/SubHandler.h"

class MenuSubHandler : public SubHandler {};
