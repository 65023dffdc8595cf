/*
 * Answers questions about hub titles from one constant table and keeps each title's mark in the
 * settings store. Text and image getters look a tag up through stage() or link(), which reject the
 * other kind of tag, while categories, package ids and marks use findTitle and accept both kinds.
 * Marks are read in two ways: getSaveData returns the stored value, which the counts of new titles
 * need, and getCheckData reads new as in the draw, which the check boxes and the featured draw
 * need. saveTodayVantuGame picks among the stages in the draw and stores the chosen tag for later
 * use.
 */
#include "hub/VantuUtilities.h"

#include <algorithm>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "ui/UtilitiesFunc.h"

namespace {

// Build settings: the store package id behind each hub title's "download" button. Change them here for
// another store listing; only letters, digits, '_' and '.' are allowed, so no id can change what a store
// address points at.
namespace store {
inline constexpr const char* kNinegrid = "org.kavo.vantu.ninegrid";
inline constexpr const char* kLatchbox = "org.kavo.vantu.latchbox";
inline constexpr const char* kSumtile = "org.kavo.vantu.sumtile";
inline constexpr const char* kGapstep = "org.kavo.vantu.gapstep";
inline constexpr const char* kTilecrash = "org.kavo.tilecrash";
inline constexpr const char* kMindward = "org.kavo.mindward";
}  // namespace store

/// One hub title. Download-only titles have no help text or help image (nullptr).
struct Title {
    int tag;
    const char* titleKey;
    const char* infoKey;
    const char* helpKey;
    const char* icon;
    const char* helpImage;
    // Settings key that holds this title's mark. Changing it orphans the mark already stored, and
    // the title then reads whatever the new key holds, 0 if it was never written.
    const char* progressKey;
    std::vector<const char*> categories;
    const char* packageId;
};

// The table is built once, on the first call, and never changes afterwards, so the Title pointers
// that findTitle hands out stay valid while the program runs.
const std::vector<Title>& catalogue() {
    static const std::vector<Title> titles = {
        {VantuUtilities::kStageNinegrid,
         "VantuTitleNinegrid",
         "VantuInfoNinegrid",
         "VantuHelpNinegrid",
         "vantu_ninegrid.png",
         "vantu_help_image_ninegrid.png",
         savekey::kVantuNinegrid,
         {"VantuCategoryHandan", "VantuCategoryBunseki"},
         store::kNinegrid},
        {VantuUtilities::kStageLatchbox,
         "VantuTitleLatchbox",
         "VantuInfoLatchbox",
         "VantuHelpLatchbox",
         "vantu_latchbox.png",
         "vantu_help_image_latchbox.png",
         savekey::kVantuLatchbox,
         {"VantuCategoryKansatu", "VantuCategoryCyokan", "VantuCategoryShikou"},
         store::kLatchbox},
        {VantuUtilities::kStageSumtile,
         "VantuTitleSumtile",
         "VantuInfoSumtile",
         "VantuHelpSumtile",
         "vantu_sumtile.png",
         "vantu_help_image_sumtile.png",
         savekey::kVantuSumtile,
         {"VantuCategoryKeisan", "VantuCategoryHannou"},
         store::kSumtile},
        {VantuUtilities::kStageGapstep,
         "VantuTitleGapstep",
         "VantuInfoGapstep",
         "VantuHelpGapstep",
         "vantu_gapstep.png",
         "vantu_help_image_gapstep.png",
         savekey::kVantuGapstep,
         {"VantuCategoryRitudo", "VantuCategoryHannou", "VantuCategoryCyokan"},
         store::kGapstep},
        {VantuUtilities::kLinkTilecrash,
         "VantuTitleTilecrash",
         "VantuInfoTilecrash",
         nullptr,
         "vantu_tilecrash.png",
         nullptr,
         savekey::kVantuTilecrash,
         {"VantuCategoryHannou", "VantuCategoryKansatu", "VantuCategoryHandan"},
         store::kTilecrash},
        {VantuUtilities::kLinkMindward,
         "VantuTitleMindward",
         "VantuInfoMindward",
         nullptr,
         "vantu_mindward.png",
         nullptr,
         savekey::kVantuMindward,
         {"VantuCategoryKeisan", "VantuCategoryKansatu", "VantuCategoryHannou"},
         store::kMindward},
    };
    return titles;
}

const Title* findTitle(int tag) {
    const auto& titles = catalogue();
    auto it = std::find_if(titles.begin(), titles.end(), [tag](const Title& t) { return t.tag == tag; });
    return it == titles.end() ? nullptr : &*it;
}

std::string localizedText(const char* key) {
    return key ? LocalizedString(key, key) : "";
}
// Turns a missing file name into "", since constructing a std::string from a null pointer is
// undefined behaviour.
std::string text(const char* value) {
    return value ? value : "";
}

/// The title of a stage tag, or nullptr.
const Title* stage(int tag) {
    // The kind is checked before the lookup, so getGameName(201) gives "" even though 201 is in
    // the table.
    return VantuUtilities::isStageTag(tag) ? findTitle(tag) : nullptr;
}
/// The title of a link tag, or nullptr.
const Title* link(int tag) {
    return VantuUtilities::isLinkTag(tag) ? findTitle(tag) : nullptr;
}

// Counts on the stored mark, not on getCheckData: that one turns 0 into 2, and the count would
// then be 0 at all times.
int countNew(const std::vector<int>& tags) {
    return static_cast<int>(std::count_if(tags.begin(), tags.end(), [](int tag) {
        return VantuUtilities::getSaveData(tag) == VantuUtilities::kMarkNew;
    }));
}

}  // namespace

bool VantuUtilities::isStageTag(int tag) {
    // Relies on the stage tags being consecutive. A stage added after 104 needs this upper bound
    // moved, and also an entry in the catalogue, in getAllStageTags and in gotoVantuGame.
    return tag >= kStageNinegrid && tag <= kStageGapstep;
}
bool VantuUtilities::isLinkTag(int tag) {
    return tag == kLinkTilecrash || tag == kLinkMindward;
}

std::string VantuUtilities::getGameName(int tag) {
    const Title* t = stage(tag);
    return t ? localizedText(t->titleKey) : "";
}

std::string VantuUtilities::getGameInfo(int tag) {
    const Title* t = stage(tag);
    return t ? localizedText(t->infoKey) : "";
}

std::string VantuUtilities::getHelpInfo(int tag) {
    const Title* t = stage(tag);
    return t ? localizedText(t->helpKey) : "";
}

std::string VantuUtilities::getHelpImage(int tag) {
    const Title* t = stage(tag);
    return t ? text(t->helpImage) : "";
}

std::string VantuUtilities::getStoreIcon(int tag) {
    const Title* t = stage(tag);
    return t ? text(t->icon) : "";
}

std::string VantuUtilities::getLinkName(int tag) {
    const Title* t = link(tag);
    return t ? localizedText(t->titleKey) : "";
}

std::string VantuUtilities::getLinkInfo(int tag) {
    const Title* t = link(tag);
    return t ? localizedText(t->infoKey) : "";
}

std::string VantuUtilities::getLinkIcon(int tag) {
    const Title* t = link(tag);
    return t ? text(t->icon) : "";
}

std::string VantuUtilities::getLinkGameName(int tag) {
    // A tag that is no stage goes to the link getter, which itself returns "" for an unknown tag,
    // so no third case is needed.
    return isStageTag(tag) ? getGameName(tag) : getLinkName(tag);
}

std::string VantuUtilities::getLinkGameInfo(int tag) {
    return isStageTag(tag) ? getGameInfo(tag) : getLinkInfo(tag);
}

std::string VantuUtilities::getLinkIconImage(int tag) {
    return isStageTag(tag) ? getStoreIcon(tag) : getLinkIcon(tag);
}

std::string VantuUtilities::getLinkGameTitle(int tag) {
    if (isStageTag(tag)) return getGameName(tag);
    return isLinkTag(tag) ? localizedText("VantuLinkDialogTitle") : "";
}

std::vector<std::string> VantuUtilities::getCategoryName(int tag) {
    std::vector<std::string> labels;
    if (const Title* t = findTitle(tag)) {
        for (const char* key : t->categories) labels.push_back(localizedText(key));
    }
    return labels;
}

std::string VantuUtilities::getStorePackageId(int tag) {
    const Title* t = findTitle(tag);
    // Used without a null check because each row of the table carries a package id; a new row must
    // have one too.
    return t ? t->packageId : "";
}

std::vector<int> VantuUtilities::getAllStageTags() {
    return {kStageNinegrid, kStageLatchbox, kStageSumtile, kStageGapstep};
}

std::vector<int> VantuUtilities::getAllLinkTags() {
    return {kLinkMindward, kLinkTilecrash};
}

int VantuUtilities::getSaveData(int tag) {
    const Title* t = findTitle(tag);
    // The 0 for an unknown tag equals kMarkNew, so a caller cannot tell the two apart and should
    // pass catalogue tags only.
    return t ? SaveData::loadInt(t->progressKey) : 0;
}

void VantuUtilities::setSaveData(int tag, int mark) {
    if (const Title* t = findTitle(tag)) saveVantuDate(t->progressKey, mark);
}

int VantuUtilities::getCheckData(int tag) {
    const Title* t = findTitle(tag);
    return t ? loadVantuDate(t->progressKey) : 0;
}

void VantuUtilities::saveVantuDate(const std::string& key, int value) {
    SaveData::saveInt(key, value);
}

int VantuUtilities::loadVantuDate(const std::string& key) {
    int mark = SaveData::loadInt(key);
    // Only the returned value changes. The store keeps its 0, so a title can take part in the draw
    // and still be counted as new.
    return mark == kMarkNew ? kMarkInDraw : mark;
}

void VantuUtilities::toggleCheckData(int tag) {
    // A stored 0 is read as 2 and becomes 1, the next call makes it 2, then 1 again. The mark
    // never returns to 0, so the first toggle also ends the title's new state.
    setSaveData(tag, getCheckData(tag) == kMarkInDraw ? kMarkLeftOut : kMarkInDraw);
}

void VantuUtilities::acknowledgeVantuGame(int tag) {
    // Overwrites a 1 as well, so a title that was left out of the draw is back in it after this
    // call.
    setSaveData(tag, kMarkInDraw);
}

int VantuUtilities::countNewVantuGame() {
    return countNew(getAllStageTags());
}

int VantuUtilities::countNewVantuLinkGame() {
    return countNew(getAllLinkTags());
}

void VantuUtilities::saveTodayVantuGame() {
    std::vector<int> inDraw;
    for (int tag : getAllStageTags()) {
        // Titles still marked new count as in, so with no marks stored all four stages are
        // candidates.
        if (getCheckData(tag) == kMarkInDraw) inDraw.push_back(tag);
    }
    int featured = kNoStage;
    // With an empty list the upper bound below would be -1, so the draw is skipped and featured
    // stays kNoStage.
    if (!inDraw.empty()) {
        int k = UtilitiesFunc::iRandom(0, static_cast<int>(inDraw.size()) - 1);
        // With 101, 103 and 104 in the draw, k runs from 0 to 2, and k = 1 features 103.
        featured = inDraw[static_cast<size_t>(k)];
    }
    // Stored even when nothing was drawn, so that an earlier pick does not remain after the last
    // stage is left out.
    SaveData::saveInt(savekey::kVantuCurrentStage, featured);
}

void VantuUtilities::gotoVantuGame(int tag) {
    switch (tag) {
        case kStageNinegrid:
            ScreenCatalog::open(ScreenId::VantuNinegrid);
            break;
        case kStageGapstep:
            ScreenCatalog::open(ScreenId::VantuGapstep);
            break;
        case kStageLatchbox:
            ScreenCatalog::open(ScreenId::VantuLatchbox);
            break;
        case kStageSumtile:
            ScreenCatalog::open(ScreenId::VantuSumtile);
            break;
        default:
            break;  // -1, the store-only titles and puzzles not in this build open nothing
    }
}
