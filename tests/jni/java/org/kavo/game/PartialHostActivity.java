package org.kavo.game;

import java.util.ArrayList;
import java.util.List;

/** A host class lacking most methods, one with a wrong signature and one that throws. */
public final class PartialHostActivity {
    private static final List<String> calls = new ArrayList<>();

    private PartialHostActivity() {}

    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static synchronized void openGooglePlay(String packageId) { calls.add("openGooglePlay " + packageId); }

    /** Wrong return type: the bridge must not find it, and so answer false. */
    public static synchronized int getAdmobRewardVideoRecived() {
        calls.add("getAdmobRewardVideoRecived(int)");
        return 1;
    }

    public static synchronized void androidExitApp() {
        calls.add("androidExitApp");
        throw new IllegalStateException("host failure");
    }

    public static void getAppVersionName() { setAppVersionName("9.9"); }

    /** The only native this class declares. */
    public static native void setAppVersionName(String versionName);

    public static void callSetAppVersionName(String versionName) { setAppVersionName(versionName); }
}
