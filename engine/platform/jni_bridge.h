#pragma once
// The Android bridge over JNI. Calls go to a Java object (the app's Java half of the bridge,
// com.silkstrike.bridge.GameSide in android/) by method name, with a signature made from the
// arguments: int → I, string → Ljava/lang/String;, returning V or Z. Messages
// come back through a static native method that the Java class declares:
//
//     static native void sendMessage(String object, String operation, String argument);
//
// It may be called from any Java thread. Built for Android, and on desktop against an embedded JVM
// for tests; outside those builds nothing includes this header.

#include <jni.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/android_bridge.h"

namespace silk {

class JniBridge final : public AndroidBridge {
public:
    // Calls go to `object` (a global reference is kept).
    JniBridge(JavaVM* vm, jobject object);
    ~JniBridge() override;

    // A new object of the class (slash-separated name) made by its constructor without arguments;
    // null (with an error in the log) when the class or the constructor is missing or it throws.
    static std::unique_ptr<JniBridge> create(JavaVM* vm, std::string_view className);

    // Binds the native sendMessage of the object's class (or the superclass declaring it) and makes this bridge the one whose queue
    // it fills (one per process; the last to register). False (logged) when the class declares no
    // such native method.
    bool registerMessages();

    jobject object() const { return object_; }

    // A bridge to an object that already exists (on a phone, the one the activity holds), taking
    // its messages; null (logged) when its class cannot take them, since then no answer would ever
    // arrive. `env` belongs to the calling thread.
    static std::unique_ptr<JniBridge> attach(JNIEnv* env, jobject object);

protected:
    void invoke(std::string_view method, const JavaArgs& args) override;
    bool invokeBool(std::string_view method, const JavaArgs& args) override;

private:
    JNIEnv* env();
    // Calls and reports a Java exception or a missing method; false when the call did not happen.
    bool callJava(std::string_view method, const JavaArgs& args, bool returnsBool, bool& result);
    jmethodID method(JNIEnv* e, std::string_view name, const std::string& signature);

    JavaVM* vm_;
    jobject object_ = nullptr;
    jclass class_ = nullptr;
    std::map<std::string, jmethodID, std::less<>> methods_;
};

// Strings cross the boundary as UTF-16, so any text survives, not only what JNI's modified UTF-8 can
// carry. Malformed UTF-8 becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace silk
