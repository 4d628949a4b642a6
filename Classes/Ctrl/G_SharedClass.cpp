// G_SharedClass.cpp: registration of a singleton in the shared pool.
#include "Classes/Ctrl/G_SharedClass.h"

#include "Classes/Ctrl/G_SharedPool.h"

namespace Tamsk {

void G_SharedClass::add2SharedList() { G_SharedPool::getShared()->add(this); }

} // namespace Tamsk
