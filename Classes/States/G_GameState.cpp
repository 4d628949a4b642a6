// G_GameState.cpp: the base state does nothing; its operations are all inline.
#include "Classes/States/G_GameState.h"
