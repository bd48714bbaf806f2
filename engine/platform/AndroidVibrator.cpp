/*
 * Drives the Android vibrator through JNI by looking up Java methods by name and signature at the
 * time of each call. Every public call first goes through Setup, which gives back an environment
 * only once both global references are held, so the code after it can use vibrator_ and context_
 * without checks. Each lookup or call that can throw is followed by Failed, because JNI allows
 * hardly any further calls while an exception is pending.
 */
#include "engine/platform/AndroidVibrator.h"

#ifdef __ANDROID__

#include <SDL_system.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Clears a pending Java exception; true (and a logged warning) when there was one.
bool Failed(JNIEnv* env, const char* what) {
  // The name in what only goes into the log line. Callers must still test the returned id or
  // object, since this reports exceptions and not nulls.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  Log::Warning(std::string("[Vibration]: the vibrator's ") + what + " failed");
  return true;
}

// Calls a method of obj that returns an object; null when it fails.
jobject CallObject(JNIEnv* env, jobject obj, const char* name, const char* signature, jobject arg = nullptr) {
  // The class reference is dropped right after the lookup, as a method id stays valid without it.
  // The result is a local reference that the caller has to delete.
  jclass cls = env->GetObjectClass(obj);
  jmethodID m = env->GetMethodID(cls, name, signature);
  env->DeleteLocalRef(cls);
  if (Failed(env, name) || !m) return nullptr;
  jobject result = arg ? env->CallObjectMethod(obj, m, arg) : env->CallObjectMethod(obj, m);
  return Failed(env, name) ? nullptr : result;
}

}  // namespace

JNIEnv* AndroidVibrator::Setup() {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (!env) return nullptr;
  // Later calls reuse the outcome of the first one: if either reference could not be had then, it
  // is not tried again and each call returns null.
  if (setUp_) return vibrator_ && context_ ? env : nullptr;
  setUp_ = true;
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!activity) return nullptr;
  jstring service = env->NewStringUTF("vibrator");
  jobject vibrator = CallObject(env, activity, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;", service);
  jobject context = CallObject(env, activity, "getApplicationContext", "()Landroid/content/Context;");
  env->DeleteLocalRef(service);
  // Local references die when the native call returns or belong to one thread, so the objects kept
  // in members must be global ones.
  if (vibrator) vibrator_ = env->NewGlobalRef(vibrator);
  if (context) context_ = env->NewGlobalRef(context);
  if (vibrator) env->DeleteLocalRef(vibrator);
  if (context) env->DeleteLocalRef(context);
  env->DeleteLocalRef(activity);
  return vibrator_ && context_ ? env : nullptr;
}

bool AndroidVibrator::HasVibrator() {
  JNIEnv* env = Setup();
  if (!env) return false;
  jclass contextClass = env->FindClass("android/content/Context");
  if (Failed(env, "service name") || !contextClass) return false;
  jfieldID field = env->GetStaticFieldID(contextClass, "VIBRATOR_SERVICE", "Ljava/lang/String;");
  jobject name = field && !Failed(env, "service name") ? env->GetStaticObjectField(contextClass, field) : nullptr;
  env->DeleteLocalRef(contextClass);
  if (!name) return false;
  // The service is looked up afresh here through the application context and the name constant,
  // apart from the vibrator_ that Setup keeps.
  jobject service = CallObject(env, context_, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;", name);
  env->DeleteLocalRef(name);
  if (!service) return false;
  jclass cls = env->GetObjectClass(service);
  jmethodID has = env->GetMethodID(cls, "hasVibrator", "()Z");
  env->DeleteLocalRef(cls);
  bool result = false;
  if (!Failed(env, "hasVibrator") && has) {
    // A call that threw has no meaningful return value, so the result is put back to false when
    // Failed reports an exception.
    result = env->CallBooleanMethod(service, has) == JNI_TRUE;
    if (Failed(env, "hasVibrator")) result = false;
  }
  env->DeleteLocalRef(service);
  return result;
}

void AndroidVibrator::Vibrate(int64_t milliseconds) {
  JNIEnv* env = Setup();
  // Zero and negative lengths are dropped here and never reach Java.
  if (!env || milliseconds <= 0) return;
  jclass cls = env->GetObjectClass(vibrator_);
  jmethodID m = env->GetMethodID(cls, "vibrate", "(J)V");
  env->DeleteLocalRef(cls);
  if (Failed(env, "vibrate") || !m) return;
  env->CallVoidMethod(vibrator_, m, jlong(milliseconds));
  Failed(env, "vibrate");
}

void AndroidVibrator::Vibrate(std::span<const int64_t> pattern, int repeat) {
  JNIEnv* env = Setup();
  if (!env || pattern.empty()) return;
  // Copied because SetLongArrayRegion needs jlong elements, which need not be the same type as
  // int64_t.
  std::vector<jlong> values(pattern.begin(), pattern.end());
  jlongArray array = env->NewLongArray(jsize(values.size()));
  if (Failed(env, "vibrate") || !array) return;
  env->SetLongArrayRegion(array, 0, jsize(values.size()), values.data());
  jclass cls = env->GetObjectClass(vibrator_);
  jmethodID m = env->GetMethodID(cls, "vibrate", "([JI)V");
  env->DeleteLocalRef(cls);
  if (!Failed(env, "vibrate") && m) {
    // The repeat index is passed on unchanged; in Android's vibrate, -1 plays the pattern once.
    env->CallVoidMethod(vibrator_, m, array, jint(repeat));
    Failed(env, "vibrate");
  }
  env->DeleteLocalRef(array);
}

void AndroidVibrator::Cancel() {
  JNIEnv* env = Setup();
  if (!env) return;
  jclass cls = env->GetObjectClass(vibrator_);
  jmethodID m = env->GetMethodID(cls, "cancel", "()V");
  env->DeleteLocalRef(cls);
  if (Failed(env, "cancel") || !m) return;
  env->CallVoidMethod(vibrator_, m);
  Failed(env, "cancel");
}

}  // namespace engine

#endif  // __ANDROID__
