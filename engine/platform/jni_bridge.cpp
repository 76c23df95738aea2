// Compiled for real only where a JNI header is on the include path: Android builds, and the desktop
// test program that embeds a JVM (it defines SILK_WITH_JNI). Everywhere else this unit is empty.
#if defined(__ANDROID__) || defined(SILK_WITH_JNI)

#include "engine/platform/jni_bridge.h"

#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace silk {

// Decodes without ever failing: each bad byte becomes one U+FFFD and decoding resumes at the next
// byte. The reserve suffices because no input byte yields more than one UTF-16 unit.
std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length; a stray continuation byte or one from
        // 0xf8 up gives 0 and is treated as bad.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1f : len == 3 ? b & 0x0f : b & 0x07;
        bool good = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; good && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            good = (c & 0xc0) == 0x80;
            cp = (cp << 6) | (c & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are as bad as a broken sequence.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the least value 0x80 for two bytes, so they are
        // refused and give two replacement characters. A length of 0 never reaches the table,
        // since good is already false.
        if (good && (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) good = false;
        if (!good) {
            out += u'\xfffd';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into 0x3D and 0x200 and gives the pair D83D
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xd800 + (cp >> 10));
            out += static_cast<char16_t>(0xdc00 + (cp & 0x3ff));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the end
        // of the text falls through to the lone case. A full pair takes both units, the second by
        // the ++i below.
        if (cp >= 0xd800 && cp <= 0xdbff && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] <= 0xdfff) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (s[++i] - 0xdc00);
        } else if (cp >= 0xd800 && cp <= 0xdfff) {
            cp = 0xfffd;  // a lone surrogate
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: the top 4 bits go into the lead byte and two groups of 6
            // into the rest.
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    return out;
}

namespace {

// Guards the receiver pointer, and is held while a message is posted, so a bridge cannot finish
// its destructor while a message is being handed to it.
std::mutex receiverMutex;
JniBridge* receiver = nullptr;

// A JNIEnv is valid only on its own thread, so it is asked for at each use and never stored; the
// JavaVM may be shared. A thread the VM does not know yet is attached first.
JNIEnv* envFor(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's header declares this parameter as JNIEnv**, the desktop JDK's as void**.
        rc = vm->AttachCurrentThread(&env, nullptr);
#else
        rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    }
    if (rc != JNI_OK) {
        log::error("jni: no JNI environment for this thread (", rc, ")");
        return nullptr;
    }
    return env;
}

// Goes through UTF-16 because JNI's own UTF functions use a modified UTF-8, in which characters
// beyond U+FFFF take six bytes. A null string reads as empty.
std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    jsize n = env->GetStringLength(s);
    std::u16string text(static_cast<std::size_t>(n), u'\0');
    static_assert(sizeof(jchar) == sizeof(char16_t));
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(text.data()));
    return utf16ToUtf8(text);
}

// Returns a local reference, which callJava releases with its frame. The length is passed along,
// so a NUL inside the text survives.
jstring toJava(JNIEnv* env, std::string_view s) {
    std::u16string text = utf8ToUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}

// Clears a pending Java exception and tells what it was; empty when there was none.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    // The throwable must be fetched before the clear, which forgets it, and the clear must come
    // before the lookups below, since few JNI calls are allowed while an exception is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "a Java exception";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString is Java code and may throw as well; that second exception is dropped and the
        // general text stays.
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (s) text = fromJava(env, s);
    } else {
        env->ExceptionClear();
    }
    return text;
}

// Java calls this on whatever thread it likes. The strings are converted before the lock is taken,
// and a null argument is passed on as an empty one.
void JNICALL sendMessage(JNIEnv* env, jclass, jstring object, jstring operation, jstring argument) {
    AndroidMessage m{fromJava(env, object), fromJava(env, operation), fromJava(env, argument)};
    if (m.object.empty() || m.operation.empty()) {
        log::error("jni: a message without object or operation is dropped");
        return;
    }
    std::lock_guard lock(receiverMutex);
    if (receiver) receiver->post(std::move(m));
    else log::warning("jni: message ", m.object, ".", m.operation, " arrived with no bridge to take it");
}

// Builds the JNI descriptor from the values themselves: a string and an int with a boolean result
// give "(Ljava/lang/String;I)Z". The Java method must declare exactly these types, as JNI converts
// nothing during lookup.
std::string signature(const JavaArgs& args, bool returnsBool) {
    std::string sig = "(";
    for (const JavaArg& a : args) sig += std::holds_alternative<int>(a) ? "I" : "Ljava/lang/String;";
    sig += returnsBool ? ")Z" : ")V";
    return sig;
}

}  // namespace

JniBridge::JniBridge(JavaVM* vm, jobject object) : vm_(vm) {
    if (JNIEnv* e = env(); e && object) {
        // The object passed in may be a local reference that ends with the current native call, so
        // the bridge holds global ones until its destructor.
        object_ = e->NewGlobalRef(object);
        jclass cls = e->GetObjectClass(object);
        class_ = static_cast<jclass>(e->NewGlobalRef(cls));
        e->DeleteLocalRef(cls);
    } else if (!object) {
        log::error("jni: the bridge has no Java object; every call will fail");
    }
}

JniBridge::~JniBridge() {
    {
        std::lock_guard lock(receiverMutex);
        // A later bridge may have registered since, and its registration must survive the end of
        // this one.
        if (receiver == this) receiver = nullptr;
    }
    if (JNIEnv* e = env()) {
        if (object_) e->DeleteGlobalRef(object_);
        if (class_) e->DeleteGlobalRef(class_);
    }
}

// Makes the object with its no-argument constructor. The class name takes JNI's form with slashes,
// as in "java/lang/String". Messages from Java are not connected here; that takes
// registerMessages.
std::unique_ptr<JniBridge> JniBridge::create(JavaVM* vm, std::string_view className) {
    JNIEnv* e = envFor(vm);
    if (!e) return nullptr;
    std::string name(className);
    jclass cls = e->FindClass(name.c_str());
    if (!cls) {
        log::error("jni: no class ", name, ": ", takeException(e));
        return nullptr;
    }
    std::unique_ptr<JniBridge> bridge;
    jmethodID ctor = e->GetMethodID(cls, "<init>", "()V");
    if (!ctor) {
        log::error("jni: ", name, " has no constructor without arguments: ", takeException(e));
    } else if (jobject obj = e->NewObject(cls, ctor); !obj || e->ExceptionCheck()) {
        log::error("jni: making a ", name, " failed: ", takeException(e));
        if (obj) e->DeleteLocalRef(obj);
    } else {
        bridge = std::make_unique<JniBridge>(vm, obj);
        // The bridge has made its own global reference by now, so the local one can go.
        e->DeleteLocalRef(obj);
    }
    e->DeleteLocalRef(cls);
    return bridge;
}

bool JniBridge::registerMessages() {
    JNIEnv* e = env();
    if (!e || !class_) return false;
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendMessage)},
    };
    // The entry is bound on the class that declares it, which may be a superclass of the object's
    // (a test's subclass of the Java half the app ships); java.lang.Object, the one class without a
    // superclass, declares none.
    bool bound = false;
    std::string why;
    // A fresh local reference lets the loop delete cls at each step without touching class_, which
    // the bridge still needs.
    auto cls = static_cast<jclass>(e->NewLocalRef(class_));
    while (cls) {
        jclass super = e->GetSuperclass(cls);
        if (super) {
            bound = e->RegisterNatives(cls, natives, 1) == JNI_OK;
            // A failed registration leaves a Java exception pending, which must be cleared before
            // the walk goes on to the superclass. The text of the last failure is kept for the
            // log.
            if (!bound) why = takeException(e);
        }
        e->DeleteLocalRef(cls);
        cls = super;
        if (bound && cls) {
            e->DeleteLocalRef(cls);
            cls = nullptr;
        }
    }
    if (!bound) {
        log::error("jni: the Java class declares no static native sendMessage(String, String, String): ", why);
        return false;
    }
    std::lock_guard lock(receiverMutex);
    // Set only once the native method is bound. There is one receiver for the process, so the
    // bridge registered last gets all messages.
    receiver = this;
    return true;
}

JNIEnv* JniBridge::env() { return envFor(vm_); }

jmethodID JniBridge::method(JNIEnv* e, std::string_view name, const std::string& sig) {
    // Overloads share a name, so the signature is part of the key, as in "show(I)V". An id stays
    // valid while its class is loaded, which class_ ensures. A failed lookup is not stored and is
    // tried and logged again next time.
    std::string key = std::string(name) + sig;
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    jmethodID id = e->GetMethodID(class_, std::string(name).c_str(), sig.c_str());
    if (!id) {
        log::error("jni: the activity has no method ", describeCall(name, {}), " with signature ", sig, ": ",
                   takeException(e));
        return nullptr;
    }
    methods_.emplace(std::move(key), id);
    return id;
}

// Returns whether the Java method ran to its end without an exception; result carries its answer
// only in that case and only when returnsBool is set.
bool JniBridge::callJava(std::string_view name, const JavaArgs& args, bool returnsBool, bool& result) {
    JNIEnv* e = env();
    if (!e || !object_) return false;
    // The main thread never returns to Java, so its local references are freed here, call by call.
    if (e->PushLocalFrame(static_cast<jint>(args.size()) + 8) != JNI_OK) {
        log::error("jni: out of local references: ", takeException(e));
        return false;
    }
    bool called = false;
    if (jmethodID id = method(e, name, signature(args, returnsBool))) {
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (const int* n = std::get_if<int>(&args[i])) values[i].i = *n;
            else values[i].l = toJava(e, std::get<std::string>(args[i]));
        }
        if (returnsBool) result = e->CallBooleanMethodA(object_, id, values.data()) == JNI_TRUE;
        else e->CallVoidMethodA(object_, id, values.data());
        // This must directly follow the call: a pending exception would spoil later JNI calls.
        std::string thrown = takeException(e);
        if (thrown.empty()) called = true;
        else log::error("jni: ", describeCall(name, args), " threw ", thrown);
    }
    // Reached after a failed lookup or a Java exception too, so each pushed frame is popped once.
    e->PopLocalFrame(nullptr);
    return called;
}

void JniBridge::invoke(std::string_view method, const JavaArgs& args) {
    bool ignored = false;
    callJava(method, args, false, ignored);
}

// False means either that Java answered false or that the call failed; only the log tells them
// apart.
bool JniBridge::invokeBool(std::string_view method, const JavaArgs& args) {
    bool result = false;
    return callJava(method, args, true, result) && result;
}

std::unique_ptr<JniBridge> JniBridge::attach(JNIEnv* env, jobject object) {
    JavaVM* vm = nullptr;
    if (!env || !object || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        log::error("jni: no Java object to attach the bridge to");
        return nullptr;
    }
    auto bridge = std::make_unique<JniBridge>(vm, object);
    // On failure the unique_ptr destroys the bridge, which releases its global references.
    if (!bridge->registerMessages()) return nullptr;
    return bridge;
}

}  // namespace silk

#endif
