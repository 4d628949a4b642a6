// HostBridge.cpp: checks a call against its signature, then asks the host's handler.
#include "plat/HostBridge.h"


namespace plat {
namespace {
// Carries static calls, named by class, method and signature, to the one handler the host
// installs. callStatic checks the signature against the arguments before asking, and the shorter
// forms only fill in its argument list. False means either that the call was refused here or that
// the handler did not find it.
HostBridge::Handler g_handler = nullptr;
void* g_user = nullptr;

// Counts int parameters of a "(...)R" signature; -1 when it is not one we can pass.
int intParameters(const char* signature, char* returns) {
    if (!signature || signature[0] != '(') return -1;
    int n = 0;
    const char* p = signature + 1;
    // "(II)V" counts 2. An unclosed "(I" stops at the terminator and is refused below.
    for (; *p && *p != ')'; ++p) {
        if (*p != 'I') return -1;
        ++n;
    }
    // Tested left to right, so p[2] is read only once p[1] is known not to be the terminator.
    if (*p != ')' || (p[1] != 'I' && p[1] != 'V') || p[2] != 0) return -1;
    *returns = p[1];
    return n;
}
} // namespace

void HostBridge::setHandler(Handler handler, void* user) {
    g_handler = handler;
    g_user = user;
}

bool HostBridge::callStatic(const char* className, const char* method, const char* signature, const int* args,
                            int argCount, int* result) {
    if (!g_handler || !className || !method) return false;
    char returns = 0;
    int wanted = intParameters(signature, &returns);
    if (wanted < 0 || wanted != argCount || (argCount > 0 && !args)) return false;
    int answer = 0;
    bool found = g_handler(g_user, className, method, signature, args, argCount, &answer);
    // The caller's result is written only for a found call that returns I; otherwise it keeps its
    // old value.
    if (found && result && returns == 'I') *result = answer;
    return found;
}

bool HostBridge::callStaticInt(const char* className, const char* method, const char* signature, int* result) {
    return callStatic(className, method, signature, nullptr, 0, result);
}

bool HostBridge::callStaticVoid(const char* className, const char* method, const char* signature) {
    return callStatic(className, method, signature, nullptr, 0, nullptr);
}

bool HostBridge::callStaticVoidInt(const char* className, const char* method, const char* signature, int arg) {
    // The handler gets the address of this parameter, which is gone once the call returns.
    return callStatic(className, method, signature, &arg, 1, nullptr);
}

} // namespace plat
