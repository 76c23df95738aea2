#pragma once
// One JVM embedded for the whole test program (a process can hold only one), with the Java half of
// the bridge and its test side (tests/fixtures/jni) on its class path and JNI checking switched on,
// and the test side's static handles.
// Every helper fails the running test when Java throws.

#include <jni.h>

#include <string>

namespace silk::jvmtest {

inline constexpr const char* kActivity = "silk/fixture/TestSide";

// Null when the JVM did not start.
JavaVM* jvm();
// The calling thread's environment (the main thread is attached from the start).
JNIEnv* env();

// The calls the test side has recorded since the last take, as "Name;Name:arg;...".
std::string takeCalls();
int instances();
// Waits for the threads the stand-in SDKs answer from.
void joinWorkers();
// Its answers back to the defaults, its record emptied.
void reset();
// One of its settings: target, interstitial-ready, video-ready, reward, login.
void set(const char* key, const char* value);

}  // namespace silk::jvmtest
