#pragma once
// The phone build's host: calls static methods of the host activity class through JNI and registers
// the native entry points on that class. Built only into the kavo_jni shared library.
//
// Every call gets a JNIEnv for the calling thread, attaching the thread to the VM when it is not yet
// attached (the reminder worker); detachCurrentThread() detaches a thread that the bridge attached.
// Each call looks up its method by name and signature; when the lookup fails (or the Java method
// throws) the exception is cleared, nothing happens and getAdmobRewardVideoRecived() answers false.
// Strings cross as UTF-16 (NewString/GetStringChars), so characters outside the BMP survive.

#include <jni.h>

#include <string>

#include "host/HostBridge.h"

namespace host {

/// Host calls through JNI to the static methods of one Java class. Thread-safe: holds only the VM and a
/// global reference to the class, both fixed at construction.
class JniBridge : public HostBridge {
  public:
    /// A bridge to `hostClass` of `vm`; takes a global reference to the class and registers the native
    /// entry points that the class declares. Call on a thread attached to `vm`.
    JniBridge(JavaVM* vm, jclass hostClass);
    /// Releases the global reference (the natives stay registered).
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    /// Makes a bridge to `hostClass` and installs it as the current host (setCurrentHost).
    static void attach(JavaVM* vm, jclass hostClass);
    /// Registers each native entry point that `hostClass` declares; false when any was missing.
    static bool registerEntryPoints(JNIEnv* env, jclass hostClass);

    void openShareDialog(const std::string& text, const std::string& imagePath) override;
    void showOnGooglePlay() override;
    void openGooglePlay(const std::string& packageId) override;
    void showGooglePlayDeveloper() override;
    void openDeviceVibration(bool on) override;
    void loadAdmobRewardAd() override;
    void displayRewardVideo() override;
    bool getAdmobRewardVideoRecived() override;
    void showLocalNotification(const std::string& message, const std::string& key, int delaySeconds,
                               int id) override;
    void cancelLocalNotification(const std::string& key, int id) override;
    void sendLearderBoard(const std::string& board, int score) override;
    void showLearderBoard(const std::string& board) override;
    void androidExitApp() override;
    void getAppVersionName() override;
    void loadKavoDatas() override;
    void detachCurrentThread() override;

  private:
    JNIEnv* env() const;
    template <typename... Args>
    void callVoid(const char* name, const char* signature, Args... args) const;
    jstring javaString(JNIEnv* env, const std::string& text) const;

    JavaVM* vm_;
    jclass hostClass_;
};

}  // namespace host
