// plat/HostBridge.h: calls to static methods of a host class, looked up by name and signature.
// Depends on nothing; the host installs the handler that answers (or says "not found").
#pragma once

namespace plat {

class HostBridge {
public:
    // Answers one call: true when the host has the method (and then *result holds an int
    // answer for "...)I" signatures), false when it has none. args holds the int arguments.
    using Handler = bool (*)(void* user, const char* className, const char* method, const char* signature,
                             const int* args, int argCount, int* result);
    static void setHandler(Handler handler, void* user);

    // Signatures in the host's form: "()I", "(I)V", "()V". Every call looks the method up anew;
    // false means not found (no handler, no such method, or a malformed signature).
    static bool callStaticInt(const char* className, const char* method, const char* signature, int* result);
    static bool callStaticVoid(const char* className, const char* method, const char* signature);
    static bool callStaticVoidInt(const char* className, const char* method, const char* signature, int arg);
    static bool callStatic(const char* className, const char* method, const char* signature, const int* args,
                           int argCount, int* result);
};

} // namespace plat
