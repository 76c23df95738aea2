/*
 * Starts a JVM inside the test process the first time one is asked for, and calls static methods
 * of the Java test class in it. The public helpers that talk to Java go through onStatic, which
 * looks up class and method, runs the given JNI call and turns a Java exception into a test
 * failure. The JVM then lives on across tests, so state on the Java side stays until reset is
 * called.
 */
#include "tests/engine/platform/jni/embedded_jvm.h"

#include <gtest/gtest.h>

#include "engine/platform/jni_bridge.h"

namespace silk::jvmtest {

namespace {

// JNI checking insists that every call is followed by a look for a Java exception.
void noException(JNIEnv* e, const char* what) {
    if (!e->ExceptionCheck()) return;
    e->ExceptionDescribe();
    // With an exception pending, JNI permits only a few calls, so it has to be gone before the
    // next helper runs.
    e->ExceptionClear();
    ADD_FAILURE() << "TestSide." << what << " threw";
}

// Runs `call` with the test side's class and the static method `name` of that signature.
template <class Call> auto onStatic(const char* name, const char* signature, Call call) {
    JNIEnv* e = env();
    jclass cls = e->FindClass(kActivity);
    jmethodID id = e->GetStaticMethodID(cls, name, signature);
    // The result is held while exceptions are checked, so it cannot be void; callers of void Java
    // methods return a dummy 0.
    auto result = call(e, cls, id);
    noException(e, name);
    e->DeleteLocalRef(cls);
    return result;
}

}  // namespace

JavaVM* jvm() {
    // The initialiser runs once, and a failed start is remembered as null instead of being tried
    // again.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + SILK_JNI_CLASSES;
        // The options only point at classPath's characters, so that string has to live until
        // JNI_CreateJavaVM returns.
        JavaVMOption options[2] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&e), &args) != JNI_OK) made = nullptr;
        return made;
    }();
    return vm;
}

JNIEnv* env() {
    JNIEnv* e = nullptr;
    if (JavaVM* vm = jvm()) vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8);
    return e;
}

std::string takeCalls() {
    return onStatic("takeCalls", "()Ljava/lang/String;", [](JNIEnv* e, jclass cls, jmethodID id) {
        auto s = static_cast<jstring>(e->CallStaticObjectMethod(cls, id));
        // An exception is left pending here, for onStatic to report after the lambda returns.
        if (e->ExceptionCheck() || !s) return std::string();
        // Copied as UTF-16 because JNI's own UTF-8 functions use a modified form that writes
        // characters beyond U+FFFF as two surrogates.
        std::u16string text(static_cast<std::size_t>(e->GetStringLength(s)), u'\0');
        e->GetStringRegion(s, 0, static_cast<jsize>(text.size()), reinterpret_cast<jchar*>(text.data()));
        e->DeleteLocalRef(s);
        return utf16ToUtf8(text);
    });
}

int instances() {
    return onStatic("instances", "()I",
                    [](JNIEnv* e, jclass cls, jmethodID id) { return int(e->CallStaticIntMethod(cls, id)); });
}

void joinWorkers() {
    onStatic("joinWorkers", "()V", [](JNIEnv* e, jclass cls, jmethodID id) {
        e->CallStaticVoidMethod(cls, id);
        return 0;
    });
}

void reset() {
    onStatic("reset", "()V", [](JNIEnv* e, jclass cls, jmethodID id) {
        e->CallStaticVoidMethod(cls, id);
        return 0;
    });
}

void set(const char* key, const char* value) {
    onStatic("set", "(Ljava/lang/String;Ljava/lang/String;)V", [&](JNIEnv* e, jclass cls, jmethodID id) {
        jstring k = e->NewStringUTF(key);
        jstring v = e->NewStringUTF(value);
        e->CallStaticVoidMethod(cls, id, k, v);
        e->DeleteLocalRef(k);
        e->DeleteLocalRef(v);
        return 0;
    });
}

}  // namespace silk::jvmtest
