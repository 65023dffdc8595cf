/*
 * Runs the bridge against a real JVM inside the test process and checks both directions of
 * traffic. Calls made on the bridge end up in a record kept by a Java test class, which the
 * fixture fetches and compares. Calls from Java into the natives run handlers that the fixture
 * places in the global entry points, and these append to a list in the fixture. The JVM, the Java
 * records and the entry points outlive a single test, so the fixture installs its handlers and
 * empties the main record before each test and resets the entry points after it.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "host/HostEntryPoints.h"
#include "host/JniBridge.h"

namespace {

using Row = std::vector<std::u16string>;

// One JVM per process, created on first use by the test's main thread and never destroyed.
JavaVM* testVm() {
    // The initializer runs once, so a failed creation is remembered as null and every later test
    // stops at the assertion in SetUp instead of trying again.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + KAVO_JNI_TEST_CLASSES;
        // The options point into classPath, which therefore has to live until JNI_CreateJavaVM
        // returns. With -Xcheck:jni the JVM itself checks the bridge's JNI calls for misuse.
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// Reads a Java string as UTF-16 code units, independently of the bridge's own conversion.
std::u16string unitsOf(JNIEnv* env, jstring text) {
    // JNI does not promise a terminating zero here, so the length comes from GetStringLength, and
    // the units are copied before the buffer is released.
    const jchar* chars = env->GetStringChars(text, nullptr);
    std::u16string units(reinterpret_cast<const char16_t*>(chars),
                         static_cast<size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, chars);
    return units;
}

// NewString takes raw UTF-16 units and a length, so surrogate pairs reach Java unchanged;
// NewStringUTF would expect modified UTF-8 instead.
jstring javaString(JNIEnv* env, const std::u16string& units) {
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

class JniBridgeTest : public testing::Test {
  protected:
    void SetUp() override {
        vm = testVm();
        ASSERT_NE(vm, nullptr) << "JNI_CreateJavaVM failed";
        // GetEnv succeeds only on a thread attached to the JVM. The thread that created the JVM is
        // attached, so the tests must run on that one.
        ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        activity = findClass("org/kavo/game/KavoActivity");
        partial = findClass("org/kavo/game/PartialHostActivity");
        auto& entries = host::entryPoints();
        // The handlers capture this fixture, so they must not outlive it; TearDown clears them.
        entries.admobRewardVideoRecived = [this] { entered.push_back("admobRewardVideoRecived"); };
        entries.setGetRewardStarAnime = [this] { entered.push_back("setGetRewardStarAnime"); };
        entries.showGetRewardStarAnime = [this] { entered.push_back("showGetRewardStarAnime"); };
        entries.setAppVersionName = [this](const std::string& v) {
            entered.push_back("setAppVersionName " + v);
        };
        entries.setKavoSaveDatas = [this](const std::string& d) {
            entered.push_back("setKavoSaveDatas " + d);
        };
        takeCalls();  // start from an empty record
    }
    // GoogleTest calls this even when SetUp failed, so env can still be null here and is tested
    // before use.
    void TearDown() override {
        host::entryPoints() = {};
        ASSERT_NE(env, nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "the bridge left a Java exception pending";
    }

    jclass findClass(const char* name) {
        jclass found = env->FindClass(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The calls KavoActivity recorded since the last take.
    std::vector<Row> takeCalls() {
        const jmethodID take = env->GetStaticMethodID(activity, "takeCalls", "()[[Ljava/lang/String;");
        auto calls = static_cast<jobjectArray>(env->CallStaticObjectMethod(activity, take));
        // After a throw the returned array is not usable, so the exception is dealt with before
        // its length is read.
        if (!succeeded()) return {};
        std::vector<Row> rows;
        for (jsize i = 0; i < env->GetArrayLength(calls); ++i) {
            auto call = static_cast<jobjectArray>(env->GetObjectArrayElement(calls, i));
            rows.push_back(stringsOf(call));
            // This native thread does not return to Java, so local references would pile up until
            // it detaches unless they are deleted here.
            env->DeleteLocalRef(call);
        }
        env->DeleteLocalRef(calls);
        return rows;
    }

    // Unlike the rows of takeCalls, each entry here is one string holding the call and its
    // argument, such as "openGooglePlay org.example.one".
    std::vector<std::u16string> takePartialCalls() {
        const jmethodID take = env->GetStaticMethodID(partial, "takeCalls", "()[Ljava/lang/String;");
        auto calls = static_cast<jobjectArray>(env->CallStaticObjectMethod(partial, take));
        if (!succeeded()) return {};
        auto names = stringsOf(calls);
        env->DeleteLocalRef(calls);
        return names;
    }

    std::vector<std::u16string> stringsOf(jobjectArray array) {
        std::vector<std::u16string> strings;
        for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            strings.push_back(unitsOf(env, text));
            env->DeleteLocalRef(text);
        }
        return strings;
    }

    // False (and the test fails) when the last Java call threw.
    bool succeeded() {
        // Few JNI functions may be called while an exception is pending, so it is printed and
        // cleared at once. Clearing also keeps TearDown from blaming the bridge for it.
        if (!env->ExceptionCheck()) return true;
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "Java call threw";
        return false;
    }

    void setRewardReady(bool ready) {
        const jmethodID set = env->GetStaticMethodID(activity, "setRewardReady", "(Z)V");
        env->CallStaticVoidMethod(activity, set, static_cast<jboolean>(ready));
        succeeded();
    }

    // Has Java call the native `name`, the way the phone activity does.
    void javaCallsNative(const char* name, const std::u16string& argument) {
        // One Java method dispatches to all the natives by name, so those without a parameter are
        // given an empty argument. Calling a native that has no implementation throws
        // UnsatisfiedLinkError, which succeeded() turns into a failure.
        const jmethodID call =
            env->GetStaticMethodID(activity, "callNative", "(Ljava/lang/String;Ljava/lang/String;)V");
        env->CallStaticVoidMethod(activity, call, env->NewStringUTF(name), javaString(env, argument));
        EXPECT_TRUE(succeeded()) << name << " was not registered";
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass activity = nullptr;
    jclass partial = nullptr;
    // What the handlers received, in order: the name, then a space and the UTF-8 argument if there
    // is one.
    std::vector<std::string> entered;
};

TEST_F(JniBridgeTest, EveryHostCallArrivesWithItsArguments) {
    host::JniBridge bridge(vm, activity);
    bridge.openShareDialog("脳年齢 18 歳 🎉\n#kavo", "/data/screenshot.jpg");
    bridge.showOnGooglePlay();
    bridge.openGooglePlay("org.example.puzzle");
    bridge.showGooglePlayDeveloper();
    bridge.openDeviceVibration(true);
    bridge.openDeviceVibration(false);
    bridge.loadAdmobRewardAd();
    bridge.displayRewardVideo();
    bridge.getAdmobRewardVideoRecived();
    bridge.showLocalNotification("そろそろ脳トレ 😀", "NOTIKEY_OMBREL_KAVO_KEY_1", 86100, 1);
    bridge.cancelLocalNotification("NOTIKEY_OMBREL_KAVO_REWARD_STAR_KEY", 100);
    bridge.sendLearderBoard("kavo_leaderboard_point", 799);
    bridge.showLearderBoard("kavo_leaderboard_point");
    bridge.androidExitApp();
    bridge.getAppVersionName();
    bridge.loadKavoDatas();
    bridge.detachCurrentThread();  // the JVM's own main thread: stays attached

    // Each row is the call's name followed by its arguments as text; the notification row ends
    // with the name of the thread it ran on. The emoji 🎉 is four bytes in UTF-8 and must arrive as
    // the pair D83C DF89.
    const std::vector<Row> expected = {
        {u"openShareDialog", u"脳年齢 18 歳 \xD83C\xDF89\n#kavo", u"/data/screenshot.jpg"},
        {u"showOnGooglePlay"},
        {u"openGooglePlay", u"org.example.puzzle"},
        {u"showGooglePlayDeveloper"},
        {u"openDeviceVibration", u"true"},
        {u"openDeviceVibration", u"false"},
        {u"loadAdmobRewardAd"},
        {u"displayRewardVideo"},
        {u"getAdmobRewardVideoRecived"},
        {u"showLocalNotification", u"そろそろ脳トレ \xD83D\xDE00", u"NOTIKEY_OMBREL_KAVO_KEY_1", u"86100",
         u"1", u"main"},
        {u"cancelLocalNotification", u"NOTIKEY_OMBREL_KAVO_REWARD_STAR_KEY", u"100"},
        {u"sendLearderBoard", u"kavo_leaderboard_point", u"799"},
        {u"showLearderBoard", u"kavo_leaderboard_point"},
        {u"androidExitApp"},
        {u"getAppVersionName"},
        {u"loadKavoDatas"},
    };
    EXPECT_EQ(takeCalls(), expected);
    // Had the bridge detached this thread, GetEnv would fail here and in the SetUp of every later
    // test.
    JNIEnv* still = nullptr;
    EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&still), JNI_VERSION_1_6), JNI_OK);
}

// Both answers are asked for in turn, so a bridge that returned a constant or kept its first
// answer would fail.
TEST_F(JniBridgeTest, RewardQueryAnswersWhatJavaReturns) {
    host::JniBridge bridge(vm, activity);
    setRewardReady(true);
    EXPECT_TRUE(bridge.getAdmobRewardVideoRecived());
    setRewardReady(false);
    EXPECT_FALSE(bridge.getAdmobRewardVideoRecived());
}

TEST_F(JniBridgeTest, AnswersThroughNativesReachTheHandlersIntact) {
    host::JniBridge bridge(vm, activity);
    bridge.getAppVersionName();
    bridge.loadKavoDatas();
    // The list is read without waiting, so Java has to answer within the call itself. Modified
    // UTF-8 would encode each emoji as six bytes, so this also checks for real four-byte UTF-8.
    EXPECT_EQ(entered, (std::vector<std::string>{"setAppVersionName 2.1.0",
                                                 "setKavoSaveDatas 1700000000,,0,12.5\n脳トレ 🎉 😀"}));
}

TEST_F(JniBridgeTest, EveryNativeEntryPointIsRegistered) {
    host::JniBridge bridge(vm, activity);
    javaCallsNative("admobRewardVideoRecived", u"");
    javaCallsNative("setGetRewardStarAnime", u"");
    javaCallsNative("showGetRewardStarAnime", u"");
    javaCallsNative("setAppVersionName", u"3.0 \x03B2");
    // The pair D83E DDE0 stands for U+1F9E0, which the handler must receive as the bytes F0 9F A7
    // A0.
    javaCallsNative("setKavoSaveDatas", u"データ \xD83C\xDF89 \xD83E\xDDE0");
    EXPECT_EQ(entered, (std::vector<std::string>{"admobRewardVideoRecived", "setGetRewardStarAnime",
                                                 "showGetRewardStarAnime", "setAppVersionName 3.0 β",
                                                 "setKavoSaveDatas データ 🎉 🧠"}));
}

TEST_F(JniBridgeTest, HostClassLackingMethodsIsHarmless) {
    // Registration reports false for the incomplete class, and the exception raised by the failed
    // lookup must be gone before the next JNI call.
    EXPECT_FALSE(host::JniBridge::registerEntryPoints(env, partial));
    ASSERT_FALSE(env->ExceptionCheck());

    host::JniBridge bridge(vm, partial);
    bridge.openShareDialog("t", "p");
    bridge.showOnGooglePlay();
    bridge.openGooglePlay("org.example.one");
    bridge.openDeviceVibration(true);
    bridge.loadAdmobRewardAd();
    bridge.displayRewardVideo();
    EXPECT_FALSE(bridge.getAdmobRewardVideoRecived()) << "found a method of the wrong signature";
    bridge.showLocalNotification("m", "k", 1, 1);
    bridge.cancelLocalNotification("k", 1);
    bridge.sendLearderBoard("b", 1);
    bridge.showLearderBoard("b");
    bridge.androidExitApp();  // throws in Java
    bridge.loadKavoDatas();
    bridge.openGooglePlay("org.example.two");  // still works after the exception
    bridge.getAppVersionName();                // answers through the one native the class declares

    // Calls the class cannot take leave no entry, while androidExitApp is recorded although it
    // throws.
    EXPECT_EQ(takePartialCalls(),
              (std::vector<std::u16string>{u"openGooglePlay org.example.one", u"androidExitApp",
                                           u"openGooglePlay org.example.two"}));
    // A failed registration as a whole must still leave the declared native bound.
    EXPECT_EQ(entered, std::vector<std::string>{"setAppVersionName 9.9"});
}

TEST_F(JniBridgeTest, WorkerThreadCallsThenDetaches) {
    host::JniBridge bridge(vm, activity);
    jint before = JNI_OK;
    jint after = JNI_OK;
    std::thread worker([&] {
        JNIEnv* unused = nullptr;
        // A new native thread is unknown to the JVM, so the first bridge call has to attach it.
        before = vm->GetEnv(reinterpret_cast<void**>(&unused), JNI_VERSION_1_6);
        for (int i = 1; i <= 7; ++i) {
            bridge.showLocalNotification("リマインダー ⏰", "NOTIKEY_OMBREL_KAVO_KEY_" + std::to_string(i),
                                         i * 86400 - 300, i);
        }
        // Detaching acts on the calling thread, so it must happen in the worker, and before the
        // worker ends.
        bridge.detachCurrentThread();
        after = vm->GetEnv(reinterpret_cast<void**>(&unused), JNI_VERSION_1_6);
    });
    // The join comes before before, after and the Java record are read, and keeps bridge alive
    // while the worker uses it.
    worker.join();

    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED);
    const auto rows = takeCalls();
    ASSERT_EQ(rows.size(), 7u);
    for (int i = 1; i <= 7; ++i) {
        const Row& row = rows[static_cast<size_t>(i - 1)];
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row[1], u"リマインダー \x23F0");
        // Adding i to u'0' gives a single digit, which works up to 9; the loop stops at 7.
        EXPECT_EQ(row[2], u"NOTIKEY_OMBREL_KAVO_KEY_" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        EXPECT_EQ(row[4], std::u16string(1, static_cast<char16_t>(u'0' + i)));
        EXPECT_NE(row[5], u"main") << "ran on the wrong thread";
    }
}

TEST_F(JniBridgeTest, LoadingTheLibraryFromJavaInstallsTheBridge) {
    // A JVM loads a library once: a repeated run in the same process has nothing left to load.
    static bool loaded = false;
    if (loaded) GTEST_SKIP() << "the library is already loaded into this JVM";
    // Set ahead of the load, so a failed load is not tried again either.
    loaded = true;
    const jmethodID load = env->GetStaticMethodID(activity, "loadBridge", "(Ljava/lang/String;)V");
    env->CallStaticVoidMethod(activity, load, env->NewStringUTF(KAVO_JNI_LIBRARY));
    ASSERT_TRUE(succeeded());

    // No bridge is built in this test: the host used here has to be the one that loading the
    // library put in place.
    host::currentHost().openGooglePlay("org.example.loaded");
    host::currentHost().getAppVersionName();
    EXPECT_EQ(takeCalls(),
              (std::vector<Row>{{u"openGooglePlay", u"org.example.loaded"}, {u"getAppVersionName"}}));
    EXPECT_EQ(entered, std::vector<std::string>{"setAppVersionName 2.1.0"});
    // The current host is shared by the whole process, so the loaded one is removed before other
    // tests run.
    host::setCurrentHost(nullptr);
}

}  // namespace
