/*
 * Carries host calls to static methods of a Java class and brings Java's answers back to the entry
 * points. A call gets its thread's JNIEnv from env(), which attaches the thread when needed, and
 * most go through callVoid(), which finds the method by name and signature. A missing method or a
 * Java exception is cleared and not reported to the caller. The class reference is shared by all
 * threads, while the attachment flag is kept per thread.
 */
#include "host/JniBridge.h"

#include <memory>

#include "host/HostBuildSettings.h"
#include "host/HostEntryPoints.h"
#include "host/Utf16.h"

namespace host {
namespace {

// True on a thread that this library attached to the VM (and so may detach).
thread_local bool attachedByBridge = false;

// Most JNI functions must not be called while an exception is pending, so this follows lookups and
// calls that may throw; true means there was one.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Goes through UTF-16 because JNI's own UTF-8 functions use a modified form: U+1F600 is two
// jchars, four bytes in standard UTF-8 but six in the modified one. A null string gives an empty
// one.
std::string utf8Of(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::u16string utf16(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return Utf16::toUtf8(utf16);
}

// Keeps a local reference from piling up on a long-lived native thread.
struct LocalRef {
    JNIEnv* env;
    jobject ref;
    ~LocalRef() {
        if (ref) env->DeleteLocalRef(ref);
    }
};

// Runs the handler on the thread Java calls from, as the other natives do, so Java has to call
// them on the main thread.
void JNICALL nativeAdmobRewardVideoRecived(JNIEnv*, jclass) {
    callAdmobRewardVideoRecived();
}
void JNICALL nativeSetGetRewardStarAnime(JNIEnv*, jclass) {
    callSetGetRewardStarAnime();
}
void JNICALL nativeShowGetRewardStarAnime(JNIEnv*, jclass) {
    callShowGetRewardStarAnime();
}
void JNICALL nativeSetAppVersionName(JNIEnv* env, jclass, jstring name) {
    callSetAppVersionName(utf8Of(env, name));
}
void JNICALL nativeSetKavoSaveDatas(JNIEnv* env, jclass, jstring datas) {
    callSetKavoSaveDatas(utf8Of(env, datas));
}

// Each row is the Java method's name, its signature and the function; "(Ljava/lang/String;)V"
// takes one String and returns nothing.
const JNINativeMethod kEntryPoints[] = {
    {const_cast<char*>("admobRewardVideoRecived"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nativeAdmobRewardVideoRecived)},
    {const_cast<char*>("setGetRewardStarAnime"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nativeSetGetRewardStarAnime)},
    {const_cast<char*>("showGetRewardStarAnime"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nativeShowGetRewardStarAnime)},
    {const_cast<char*>("setAppVersionName"), const_cast<char*>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(nativeSetAppVersionName)},
    {const_cast<char*>("setKavoSaveDatas"), const_cast<char*>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(nativeSetKavoSaveDatas)},
};

}  // namespace

JniBridge::JniBridge(JavaVM* vm, jclass hostClass) : vm_(vm), hostClass_(nullptr) {
    JNIEnv* attached = env();
    if (!attached) return;
    // A local reference is valid only on its own thread and until the native call returns; the
    // global one lets later calls from other threads use the class. Without an env, hostClass_
    // stays null and calls into Java are skipped.
    hostClass_ = static_cast<jclass>(attached->NewGlobalRef(hostClass));
    registerEntryPoints(attached, hostClass_);
}

JniBridge::~JniBridge() {
    JNIEnv* attached = env();
    if (attached && hostClass_) attached->DeleteGlobalRef(hostClass_);
}

void JniBridge::attach(JavaVM* vm, jclass hostClass) {
    setCurrentHost(std::make_unique<JniBridge>(vm, hostClass));
}

bool JniBridge::registerEntryPoints(JNIEnv* env, jclass hostClass) {
    // One at a time: a class lacking one native still gets the others.
    bool all = true;
    for (const auto& method : kEntryPoints) {
        if (env->RegisterNatives(hostClass, &method, 1) != JNI_OK) all = false;
        // A failed registration leaves an exception pending, which has to go before the next
        // method is tried.
        clearPendingException(env);
    }
    return all;
}

void JniBridge::openShareDialog(const std::string& text, const std::string& imagePath) {
    JNIEnv* e = env();
    if (!e) return;
    LocalRef jtext{e, javaString(e, text)};
    LocalRef jpath{e, javaString(e, imagePath)};
    callVoid("openShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V", jtext.ref, jpath.ref);
}

void JniBridge::showOnGooglePlay() {
    callVoid("showOnGooglePlay", "()V");
}

void JniBridge::openGooglePlay(const std::string& packageId) {
    JNIEnv* e = env();
    if (!e) return;
    LocalRef jid{e, javaString(e, packageId)};
    callVoid("openGooglePlay", "(Ljava/lang/String;)V", jid.ref);
}

void JniBridge::showGooglePlayDeveloper() {
    callVoid("showGooglePlayDeveloper", "()V");
}

void JniBridge::openDeviceVibration(bool on) {
    callVoid("openDeviceVibration", "(Z)V", static_cast<jboolean>(on ? JNI_TRUE : JNI_FALSE));
}

void JniBridge::loadAdmobRewardAd() {
    callVoid("loadAdmobRewardAd", "()V");
}

void JniBridge::displayRewardVideo() {
    callVoid("displayRewardVideo", "()V");
}

bool JniBridge::getAdmobRewardVideoRecived() {
    JNIEnv* e = env();
    if (!e || !hostClass_) return false;
    const jmethodID method = e->GetStaticMethodID(hostClass_, "getAdmobRewardVideoRecived", "()Z");
    // The exception check comes first so that it runs even when the lookup returned null, which is
    // when NoSuchMethodError is pending.
    if (clearPendingException(e) || !method) return false;
    const jboolean ready = e->CallStaticBooleanMethod(hostClass_, method);
    // After an exception the returned value means nothing, so the answer is false.
    return !clearPendingException(e) && ready == JNI_TRUE;
}

void JniBridge::showLocalNotification(const std::string& message, const std::string& key, int delaySeconds,
                                      int id) {
    JNIEnv* e = env();
    if (!e) return;
    LocalRef jmessage{e, javaString(e, message)};
    LocalRef jkey{e, javaString(e, key)};
    callVoid("showLocalNotification", "(Ljava/lang/String;Ljava/lang/String;II)V", jmessage.ref, jkey.ref,
             static_cast<jint>(delaySeconds), static_cast<jint>(id));
}

void JniBridge::cancelLocalNotification(const std::string& key, int id) {
    JNIEnv* e = env();
    if (!e) return;
    LocalRef jkey{e, javaString(e, key)};
    callVoid("cancelLocalNotification", "(Ljava/lang/String;I)V", jkey.ref, static_cast<jint>(id));
}

void JniBridge::sendLearderBoard(const std::string& board, int score) {
    JNIEnv* e = env();
    if (!e) return;
    LocalRef jboard{e, javaString(e, board)};
    callVoid("sendLearderBoard", "(Ljava/lang/String;I)V", jboard.ref, static_cast<jint>(score));
}

void JniBridge::showLearderBoard(const std::string& board) {
    JNIEnv* e = env();
    if (!e) return;
    LocalRef jboard{e, javaString(e, board)};
    callVoid("showLearderBoard", "(Ljava/lang/String;)V", jboard.ref);
}

void JniBridge::androidExitApp() {
    callVoid("androidExitApp", "()V");
}

void JniBridge::getAppVersionName() {
    callVoid("getAppVersionName", "()V");
}

void JniBridge::loadKavoDatas() {
    callVoid("loadKavoDatas", "()V");
}

void JniBridge::detachCurrentThread() {
    // Threads attached by the VM or by other code are left alone. After a detach, the next call
    // from this thread attaches it again through env().
    if (!attachedByBridge) return;
    vm_->DetachCurrentThread();
    attachedByBridge = false;
}

JNIEnv* JniBridge::env() const {
    JNIEnv* e = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (state == JNI_OK) return e;
    // Only a detached thread is attached; another failure, such as an unsupported version, gives
    // null. The thread then stays attached until detachCurrentThread(), so a short-lived one must
    // call that before it ends.
    if (state != JNI_EDETACHED || vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
        return nullptr;
    }
    attachedByBridge = true;
    return e;
}

// `signature` must match both the Java declaration and the types in `args`, which pass unchecked
// through C varargs: "(Ljava/lang/String;I)V" needs a jstring and a jint.
template <typename... Args>
void JniBridge::callVoid(const char* name, const char* signature, Args... args) const {
    JNIEnv* e = env();
    if (!e || !hostClass_) return;
    const jmethodID method = e->GetStaticMethodID(hostClass_, name, signature);
    if (clearPendingException(e) || !method) return;
    e->CallStaticVoidMethod(hostClass_, method, args...);
    clearPendingException(e);
}

jstring JniBridge::javaString(JNIEnv* env, const std::string& text) const {
    const std::u16string utf16 = Utf16::fromUtf8(text);
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    clearPendingException(env);  // out of memory: the call goes on with null
    return result;
}

}  // namespace host

// The phone runtime loads the library: remember the VM and bridge to the build's host activity class.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // Looked up here because FindClass uses the class loader of the code loading the library; on a
    // natively attached thread it would use the system loader, which may not know the
    // application's classes.
    jclass hostClass = env->FindClass(host::build::kJniHostClass);
    if (!hostClass) {
        env->ExceptionClear();
        // Without the class the library still loads, but no JniBridge is installed.
        return JNI_VERSION_1_6;
    }
    host::JniBridge::attach(vm, hostClass);
    env->DeleteLocalRef(hostClass);
    return JNI_VERSION_1_6;
}
