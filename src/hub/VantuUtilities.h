#pragma once
// The puzzle hub's catalogue (titles, texts, images, categories, store ids), each title's acknowledgement
// mark in the settings store and the featured puzzle the main menu offers. No state of its own; engine thread
// only.

#include <string>
#include <vector>

#include "core/SqlMgr.h"

/// Static functions over the hub's six titles: stage tags 101-104 are played here, link tags 201-202 only
/// link to their store page. Texts are localized with the key as fallback; "" stands for "not this kind of
/// tag".
class VantuUtilities {
  public:
    /// Stage tag of the number-place puzzle.
    static constexpr int kStageNinegrid = 101;
    /// Stage tag of the lock puzzle.
    static constexpr int kStageLatchbox = 102;
    /// Stage tag of the block-merge puzzle.
    static constexpr int kStageSumtile = 103;
    /// Stage tag of the gap-crossing game.
    static constexpr int kStageGapstep = 104;
    /// Link tag of the first download-only title.
    static constexpr int kLinkTilecrash = 201;
    /// Link tag of the second download-only title.
    static constexpr int kLinkMindward = 202;
    /// The featured stage when no playable title takes part in the draw.
    static constexpr int kNoStage = -1;
    /// Mark of a title the player has not touched in the hub list yet.
    static constexpr int kMarkNew = 0;
    /// Mark of an acknowledged title left out of the featured draw.
    static constexpr int kMarkLeftOut = 1;
    /// Mark of an acknowledged title that takes part in the featured draw.
    static constexpr int kMarkInDraw = 2;

    /// Localized title of a stage tag.
    static std::string getGameName(int tag);
    /// Localized description of a stage tag.
    static std::string getGameInfo(int tag);
    /// Localized how-to-play text of a stage tag.
    static std::string getHelpInfo(int tag);
    /// How-to-play image file of a stage tag.
    static std::string getHelpImage(int tag);
    /// Icon image file of a stage tag.
    static std::string getStoreIcon(int tag);
    /// Localized title of a link tag.
    static std::string getLinkName(int tag);
    /// Localized description of a link tag.
    static std::string getLinkInfo(int tag);
    /// Icon image file of a link tag.
    static std::string getLinkIcon(int tag);
    /// Title of any hub tag (stage or link).
    static std::string getLinkGameName(int tag);
    /// Description of any hub tag (stage or link).
    static std::string getLinkGameInfo(int tag);
    /// Icon image file of any hub tag (stage or link).
    static std::string getLinkIconImage(int tag);
    /// Dialog heading: the title of a stage tag, one shared heading for both link tags.
    static std::string getLinkGameTitle(int tag);
    /// Localized category labels of any hub tag in display order; empty for other tags.
    static std::vector<std::string> getCategoryName(int tag);
    /// Store package id (letters, digits, '_' and '.') of any hub tag, for NativeController::openStore.
    static std::string getStorePackageId(int tag);

    /// 101, 102, 103, 104.
    static std::vector<int> getAllStageTags();
    /// 202, 201: the order in which the hub list shows the download-only titles.
    static std::vector<int> getAllLinkTags();

    /// The tag's stored mark as written (0 when never written); 0 for a tag outside the catalogue.
    static int getSaveData(int tag);
    /// Stores `mark` as the tag's mark; a tag outside the catalogue is ignored.
    static void setSaveData(int tag, int mark);
    /// The tag's mark with "new" read as "in the draw"; 0 for a tag outside the catalogue.
    static int getCheckData(int tag);
    /// Stores an int under a settings key.
    static void saveVantuDate(const std::string& key, int value);
    /// Reads an int from a settings key, 0 read as 2.
    static int loadVantuDate(const std::string& key);
    /// Flips a title's check box in the hub list: 1 if it was in the draw (new titles count as in), else 2.
    static void toggleCheckData(int tag);
    /// Marks a title whose information or download dialog was opened: 2, whatever it was before.
    static void acknowledgeVantuGame(int tag);

    /// Number of stage tags still marked new.
    static int countNewVantuGame();
    /// Number of link tags still marked new.
    static int countNewVantuLinkGame();

    /// Draws the featured puzzle among the stage tags in the draw and stores it (or -1) under
    /// "UDKEY_VANTU_CURRENT_STAGE".
    static void saveTodayVantuGame();
    /// Opens the puzzle of a stage tag with the screen fade; any other tag, or a puzzle not in this build,
    /// does nothing.
    static void gotoVantuGame(int tag);

    /// Most finished plays the hub table keeps per stage.
    static constexpr int kMaxPlaysPerStage = 10;
    /// A stage's finished plays, newest first; their number is the stage's play count. Opens and closes the
    /// database; no rows when it cannot be read. Engine thread.
    static std::vector<SqlMgr::Vantu> loadVantuPlays(int stage);
    /// Records a play of `stage` with `star` stars that ended now, keeps the stage's ten newest plays and
    /// returns them newest first. A play in the same second as a stored one is not recorded. Engine thread.
    static std::vector<SqlMgr::Vantu> recordVantuPlay(int stage, int star);
    /// The same for a play that ended at the epoch second `now`.
    static std::vector<SqlMgr::Vantu> recordVantuPlay(int stage, int star, long now);

    /// True for 101-104.
    static bool isStageTag(int tag);
    /// True for 201-202.
    static bool isLinkTag(int tag);

    VantuUtilities() = delete;
};
