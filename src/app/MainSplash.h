#pragma once
// The splash screen. For now it carries the two operations through which the host hands values over.

#include <string>

class MainSplash {
public:
    /// Stores the app's version name as reported by the host.
    static void setRateAppVersion(const std::string& versionName);
    /// Imports the runs of an earlier installation handed over by the host.
    static void setVersionSaveDatas(const std::string& saveDatas);
};
