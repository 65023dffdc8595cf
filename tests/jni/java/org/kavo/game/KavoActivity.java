package org.kavo.game;

import java.util.ArrayList;
import java.util.List;

/** Test stand-in for the phone activity: every host method records its call; some answer through natives. */
public final class KavoActivity {
    /** Text handed back by loadKavoDatas(), outside the BMP on purpose. */
    public static final String SAVE_DATAS = "1700000000,,0,12.5\n脳トレ 🎉 \uD83D\uDE00";

    private static final List<String[]> calls = new ArrayList<>();
    private static boolean rewardReady = false;

    private KavoActivity() {}

    private static synchronized void record(String... call) { calls.add(call); }

    /** Every call recorded since the last take, oldest first; clears the record. */
    public static synchronized String[][] takeCalls() {
        String[][] taken = calls.toArray(new String[0][]);
        calls.clear();
        return taken;
    }

    public static synchronized void setRewardReady(boolean ready) { rewardReady = ready; }

    /** Loads the bridge library from Java, as the phone runtime does, so that JNI_OnLoad runs. */
    public static void loadBridge(String path) { System.load(path); }

    /** Calls one of the natives by its name, as the phone activity would. */
    public static void callNative(String name, String argument) {
        switch (name) {
            case "admobRewardVideoRecived": admobRewardVideoRecived(); break;
            case "setGetRewardStarAnime": setGetRewardStarAnime(); break;
            case "showGetRewardStarAnime": showGetRewardStarAnime(); break;
            case "setAppVersionName": setAppVersionName(argument); break;
            case "setKavoSaveDatas": setKavoSaveDatas(argument); break;
            default: throw new IllegalArgumentException(name);
        }
    }

    public static void openShareDialog(String text, String imagePath) { record("openShareDialog", text, imagePath); }
    public static void showOnGooglePlay() { record("showOnGooglePlay"); }
    public static void openGooglePlay(String packageId) { record("openGooglePlay", packageId); }
    public static void showGooglePlayDeveloper() { record("showGooglePlayDeveloper"); }
    public static void openDeviceVibration(boolean on) { record("openDeviceVibration", String.valueOf(on)); }
    public static void loadAdmobRewardAd() { record("loadAdmobRewardAd"); }
    public static void displayRewardVideo() { record("displayRewardVideo"); }
    public static synchronized boolean getAdmobRewardVideoRecived() {
        record("getAdmobRewardVideoRecived");
        return rewardReady;
    }
    public static void showLocalNotification(String message, String key, int delay, int id) {
        record("showLocalNotification", message, key, String.valueOf(delay), String.valueOf(id),
               Thread.currentThread().getName());
    }
    public static void cancelLocalNotification(String key, int id) {
        record("cancelLocalNotification", key, String.valueOf(id));
    }
    public static void sendLearderBoard(String board, int score) { record("sendLearderBoard", board, String.valueOf(score)); }
    public static void showLearderBoard(String board) { record("showLearderBoard", board); }
    public static void androidExitApp() { record("androidExitApp"); }
    public static void getAppVersionName() {
        record("getAppVersionName");
        setAppVersionName("2.1.0");
    }
    public static void loadKavoDatas() {
        record("loadKavoDatas");
        setKavoSaveDatas(SAVE_DATAS);
    }

    public static native void admobRewardVideoRecived();
    public static native void setGetRewardStarAnime();
    public static native void showGetRewardStarAnime();
    public static native void setAppVersionName(String versionName);
    public static native void setKavoSaveDatas(String saveDatas);
}
