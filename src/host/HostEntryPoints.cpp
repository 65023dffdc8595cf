/*
 * Passes each host answer to the handler the game stored in the one shared HostEntryPoints, on the
 * caller's thread and before the call returns.
 */
#include "host/HostEntryPoints.h"

namespace host {
namespace {

void runIfSet(const std::function<void()>& handler) {
    // Calling an empty std::function throws std::bad_function_call, so an unset handler is
    // skipped.
    if (handler) handler();
}

void runIfSet(const std::function<void(const std::string&)>& handler, const std::string& text) {
    if (handler) handler(text);
}

}  // namespace

HostEntryPoints& entryPoints() {
    // Created on first use, with every handler empty.
    static HostEntryPoints handlers;
    return handlers;
}

void callAdmobRewardVideoRecived() {
    runIfSet(entryPoints().admobRewardVideoRecived);
}

void callSetGetRewardStarAnime() {
    runIfSet(entryPoints().setGetRewardStarAnime);
}

void callShowGetRewardStarAnime() {
    runIfSet(entryPoints().showGetRewardStarAnime);
}

void callSetAppVersionName(const std::string& versionName) {
    runIfSet(entryPoints().setAppVersionName, versionName);
}

void callSetKavoSaveDatas(const std::string& saveDatas) {
    runIfSet(entryPoints().setKavoSaveDatas, saveDatas);
}

void callShowHostNotice(const std::string& noticeKey) {
    runIfSet(entryPoints().showHostNotice, noticeKey);
}

}  // namespace host
