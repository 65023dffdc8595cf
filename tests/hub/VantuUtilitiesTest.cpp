/*
 * Checks the hub's catalogue of titles, the mark stored for each title and the draw of the
 * featured stage. Tags 101 to 104 are stages and 201 and 202 are link titles; tags next to these
 * ranges must give empty or zero results. A stored mark of 1 keeps a stage out of the draw, 2 puts
 * it in, and 0, which is also what an unwritten mark reads as, counts as in. Each test starts from
 * the empty settings store of HubTest, and the draws take their numbers from randomValues unless a
 * test restores the real source.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "HubTestSupport.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "host/StoreLinks.h"
#include "hub/VantuUtilities.h"

namespace {

using V = VantuUtilities;

// Every hub key translated as "<key>!" except the ones the test leaves out to see the key fall back to
// itself.
constexpr const char* kTable = R"("VantuTitleNinegrid" = "VantuTitleNinegrid!";
"VantuInfoNinegrid" = "VantuInfoNinegrid!";
"VantuHelpNinegrid" = "VantuHelpNinegrid!";
"VantuTitleLatchbox" = "VantuTitleLatchbox!";
"VantuInfoLatchbox" = "VantuInfoLatchbox!";
"VantuHelpLatchbox" = "VantuHelpLatchbox!";
"VantuTitleSumtile" = "VantuTitleSumtile!";
"VantuInfoSumtile" = "VantuInfoSumtile!";
"VantuTitleGapstep" = "VantuTitleGapstep!";
"VantuInfoGapstep" = "VantuInfoGapstep!";
"VantuHelpGapstep" = "VantuHelpGapstep!";
"VantuTitleTilecrash" = "VantuTitleTilecrash!";
"VantuInfoTilecrash" = "VantuInfoTilecrash!";
"VantuTitleMindward" = "VantuTitleMindward!";
"VantuInfoMindward" = "VantuInfoMindward!";
"VantuLinkDialogTitle" = "VantuLinkDialogTitle!";
"VantuCategoryHandan" = "VantuCategoryHandan!";
"VantuCategoryBunseki" = "VantuCategoryBunseki!";
"VantuCategoryKansatu" = "VantuCategoryKansatu!";
"VantuCategoryCyokan" = "VantuCategoryCyokan!";
"VantuCategoryShikou" = "VantuCategoryShikou!";
"VantuCategoryKeisan" = "VantuCategoryKeisan!";
"VantuCategoryHannou" = "VantuCategoryHannou!";
)";  // "VantuHelpSumtile" and "VantuCategoryRitudo" are missing on purpose

// Serves kTable as the English strings. The exclamation mark at the end of a text proves that it
// came from the table, since a key that fell back to itself has none.
class CatalogueTest : public HubTest {
  protected:
    void SetUp() override {
        // The base goes first because it empties the test directory and creates the en.lproj
        // folder that writeStrings() writes into.
        HubTest::SetUp();
        writeStrings(kTable);
    }
};

TEST_F(CatalogueTest, EachTextAndImageBelongsToItsKindOfTag) {
    struct Case {
        int tag;
        std::string name, info, help, helpImage, storeIcon, linkName, linkInfo, linkIcon, heading;
    };
    // No tag fills both the stage fields and the link fields, so joining the two gives the one
    // that applies: for 201, an empty name plus linkName is "VantuTitleTilecrash!". The heading is
    // the title itself for a stage but one shared dialog title for both links. The help of 103 has
    // no exclamation mark because kTable leaves that key out.
    const std::vector<Case> cases = {
        {101, "VantuTitleNinegrid!", "VantuInfoNinegrid!", "VantuHelpNinegrid!",
         "vantu_help_image_ninegrid.png", "vantu_ninegrid.png", "", "", "", "VantuTitleNinegrid!"},
        {102, "VantuTitleLatchbox!", "VantuInfoLatchbox!", "VantuHelpLatchbox!",
         "vantu_help_image_latchbox.png", "vantu_latchbox.png", "", "", "", "VantuTitleLatchbox!"},
        {103, "VantuTitleSumtile!", "VantuInfoSumtile!", "VantuHelpSumtile", "vantu_help_image_sumtile.png",
         "vantu_sumtile.png", "", "", "", "VantuTitleSumtile!"},
        {104, "VantuTitleGapstep!", "VantuInfoGapstep!", "VantuHelpGapstep!", "vantu_help_image_gapstep.png",
         "vantu_gapstep.png", "", "", "", "VantuTitleGapstep!"},
        {201, "", "", "", "", "", "VantuTitleTilecrash!", "VantuInfoTilecrash!", "vantu_tilecrash.png",
         "VantuLinkDialogTitle!"},
        {202, "", "", "", "", "", "VantuTitleMindward!", "VantuInfoMindward!", "vantu_mindward.png",
         "VantuLinkDialogTitle!"},
        {100, "", "", "", "", "", "", "", "", ""},
        {105, "", "", "", "", "", "", "", "", ""},
        {200, "", "", "", "", "", "", "", "", ""},
        {203, "", "", "", "", "", "", "", "", ""},
        {-1, "", "", "", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Adds the tag to each failure message, which would otherwise not tell which row of the
        // table failed.
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(V::getGameName(c.tag), c.name);
        EXPECT_EQ(V::getGameInfo(c.tag), c.info);
        EXPECT_EQ(V::getHelpInfo(c.tag), c.help);
        EXPECT_EQ(V::getHelpImage(c.tag), c.helpImage);
        EXPECT_EQ(V::getStoreIcon(c.tag), c.storeIcon);
        EXPECT_EQ(V::getLinkName(c.tag), c.linkName);
        EXPECT_EQ(V::getLinkInfo(c.tag), c.linkInfo);
        EXPECT_EQ(V::getLinkIcon(c.tag), c.linkIcon);
        EXPECT_EQ(V::getLinkGameTitle(c.tag), c.heading);
        // The combined lookups take whichever kind the tag is.
        EXPECT_EQ(V::getLinkGameName(c.tag), c.name + c.linkName);
        EXPECT_EQ(V::getLinkGameInfo(c.tag), c.info + c.linkInfo);
        EXPECT_EQ(V::getLinkIconImage(c.tag), c.storeIcon + c.linkIcon);
    }
}

TEST_F(CatalogueTest, CategoriesComeInDisplayOrderForEveryTitleAndForNoOtherTag) {
    struct Case {
        int tag;
        std::vector<std::string> labels;
    };
    // Comparing whole vectors checks the order as well as the labels. The first label of 104 is
    // the bare key, as its translation is left out of kTable.
    const std::vector<Case> cases = {
        {101, {"VantuCategoryHandan!", "VantuCategoryBunseki!"}},
        {102, {"VantuCategoryKansatu!", "VantuCategoryCyokan!", "VantuCategoryShikou!"}},
        {103, {"VantuCategoryKeisan!", "VantuCategoryHannou!"}},
        {104, {"VantuCategoryRitudo", "VantuCategoryHannou!", "VantuCategoryCyokan!"}},
        {201, {"VantuCategoryHannou!", "VantuCategoryKansatu!", "VantuCategoryHandan!"}},
        {202, {"VantuCategoryKeisan!", "VantuCategoryKansatu!", "VantuCategoryHannou!"}},
        {105, {}},
        {0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(V::getCategoryName(c.tag), c.labels) << c.tag;
}

TEST_F(CatalogueTest, TagListsKeepTheirOrder) {
    EXPECT_EQ(V::getAllStageTags(), (std::vector<int>{101, 102, 103, 104}));
    // The links are listed with 202 before 201, so this order is not the numeric one and sorting
    // the list would break it.
    EXPECT_EQ(V::getAllLinkTags(), (std::vector<int>{202, 201}));
}

TEST_F(CatalogueTest, EveryTitleHasItsOwnValidStorePackageId) {
    // Equal ids collapse in the set, so two titles sharing one package would leave fewer than 6
    // entries.
    std::set<std::string> ids;
    for (int tag : {101, 102, 103, 104, 201, 202}) {
        std::string id = V::getStorePackageId(tag);
        EXPECT_TRUE(host::StoreLinks::isValidId(id)) << tag << ": " << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(V::getStorePackageId(105), "");
    EXPECT_EQ(V::getStorePackageId(-1), "");
}

class MarksTest : public HubTest {};

TEST_F(MarksTest, StoredMarksReadBackRawOrWithNewCountedAsInTheDraw) {
    struct Case {
        int tag;
        const char* key;
    };
    // Pairs each tag with the key its mark must be stored under, so that a mix-up between two
    // titles is caught even when writing and reading agree with each other.
    const std::vector<Case> titles = {{101, savekey::kVantuNinegrid},  {102, savekey::kVantuLatchbox},
                                      {103, savekey::kVantuSumtile},   {104, savekey::kVantuGapstep},
                                      {201, savekey::kVantuTilecrash}, {202, savekey::kVantuMindward}};
    struct Mark {
        int stored, raw, check;
    };
    // The raw value comes back as stored, while the check value turns 0 into 2 and leaves 1 and 2
    // alone.
    const std::vector<Mark> marks = {{0, 0, 2}, {1, 1, 1}, {2, 2, 2}};
    for (const Case& title : titles) {
        // Read before this title's first write. The titles before it were left at 2, so a key
        // shared with one of them would show up here as a 2.
        EXPECT_EQ(V::getSaveData(title.tag), 0) << title.tag << " never written";
        EXPECT_EQ(V::getCheckData(title.tag), 2) << title.tag << " never written";
        for (const Mark& m : marks) {
            V::setSaveData(title.tag, m.stored);
            EXPECT_EQ(SaveData::loadInt(title.key), m.stored) << title.tag;
            EXPECT_EQ(V::getSaveData(title.tag), m.raw) << title.tag << " mark " << m.stored;
            EXPECT_EQ(V::getCheckData(title.tag), m.check) << title.tag << " mark " << m.stored;
        }
    }
}

TEST_F(MarksTest, TagsOutsideTheCatalogueReadZeroAndWriteNothing) {
    // These are the direct neighbours of both tag ranges and a negative tag. Their check value is
    // 0 and not 2, so the rule that an unwritten mark counts as in the draw holds only for real
    // titles.
    for (int tag : {100, 105, 200, 203, -1}) {
        V::setSaveData(tag, 1);
        EXPECT_EQ(V::getSaveData(tag), 0) << tag;
        EXPECT_EQ(V::getCheckData(tag), 0) << tag;
    }
    // Catches a write for an unknown tag that landed on a real title.
    for (int tag : {101, 102, 103, 104, 201, 202}) EXPECT_EQ(V::getSaveData(tag), 0) << tag;
}

// This pair works on a settings key instead of a tag. A stored 0 reads back as 2, and the last
// line looks past loadVantuDate() to see the raw number in the store.
TEST_F(MarksTest, PrimitivesStoreRawAndReadZeroAsTwo) {
    V::saveVantuDate("UDKEY_VANTU_NINEGRID", 0);
    EXPECT_EQ(V::loadVantuDate("UDKEY_VANTU_NINEGRID"), 2);
    V::saveVantuDate("UDKEY_VANTU_NINEGRID", 1);
    EXPECT_EQ(V::loadVantuDate("UDKEY_VANTU_NINEGRID"), 1);
    EXPECT_EQ(SaveData::loadInt("UDKEY_VANTU_NINEGRID"), 1);
}

TEST_F(MarksTest, ListTouchesFlipTheCheckBoxAndDialogsPutTheTitleInTheDraw) {
    struct Case {
        int before, afterTouch, afterDialog;
    };
    // A touch on an unwritten mark gives 1, because 0 already counts as checked and the touch
    // therefore unchecks it. The dialog is no toggle: it leads to 2 from any of the three marks.
    for (const Case& c : {Case{0, 1, 2}, Case{1, 2, 2}, Case{2, 1, 2}}) {
        V::setSaveData(103, c.before);
        V::toggleCheckData(103);
        EXPECT_EQ(V::getSaveData(103), c.afterTouch) << "touch from " << c.before;
        V::setSaveData(202, c.before);
        V::acknowledgeVantuGame(202);
        EXPECT_EQ(V::getSaveData(202), c.afterDialog) << "dialog from " << c.before;
    }
}

TEST_F(MarksTest, NewTitlesAreCountedPerKind) {
    // Nothing has been written yet, so all four stages and both links count as new.
    EXPECT_EQ(V::countNewVantuGame(), 4);
    EXPECT_EQ(V::countNewVantuLinkGame(), 2);
    struct Step {
        int tag, mark, newStages, newLinks;
    };
    // The steps build on each other, as marks are not reset in between. Either mark, 1 or 2, ends
    // a title's newness: 101 with 1 takes the stages from 4 to 3, and 104 with 2 takes them to 2.
    // The unknown tag 105 changes neither count.
    for (const Step& s : {Step{101, 1, 3, 2}, Step{104, 2, 2, 2}, Step{201, 2, 2, 1}, Step{105, 1, 2, 1},
                          Step{202, 1, 2, 0}, Step{102, 2, 1, 0}, Step{103, 1, 0, 0}}) {
        V::setSaveData(s.tag, s.mark);
        EXPECT_EQ(V::countNewVantuGame(), s.newStages) << "after " << s.tag;
        EXPECT_EQ(V::countNewVantuLinkGame(), s.newLinks) << "after " << s.tag;
    }
}

class FeaturedDrawTest : public HubTest {};

TEST_F(FeaturedDrawTest, DrawsAmongTheStagesInTheDrawInTagOrder) {
    struct Case {
        std::vector<int> marks;  // of 101..104
        uint32_t random;
        int featured;
    };
    // The stages in the draw are lined up in tag order and the random number modulo their count
    // picks one. With marks 1, 2, 1, 0 the candidates are 102 and 104, so 1 picks 104 and 2 wraps
    // round to 102.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, 0, 101},                          // fresh install: every puzzle takes part
        {{0, 0, 0, 0}, 3, 104}, {{0, 0, 0, 0}, 6, 103},  // 6 mod 4
        {{1, 2, 1, 0}, 0, 102}, {{1, 2, 1, 0}, 1, 104},           {{1, 2, 1, 0}, 2, 102},  // 2 mod 2
        {{2, 1, 1, 1}, 7, 101}, {{1, 1, 0, 1}, 0xFFFFFFFFu, 103},
    };
    for (const Case& c : cases) {
        // All four marks are written for every case, so nothing carries over from the case before.
        for (size_t i = 0; i < 4; ++i) V::setSaveData(101 + static_cast<int>(i), c.marks[i]);
        randomValues = {c.random};
        V::saveTodayVantuGame();
        EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), c.featured) << "random " << c.random;
    }
}

TEST_F(FeaturedDrawTest, NothingInTheDrawStoresMinusOneWhateverTheDownloadOnlyTitles) {
    for (int tag : {101, 102, 103, 104}) V::setSaveData(tag, 1);
    // A link title that is marked as in must not make up for the missing stages.
    V::setSaveData(201, 2);
    // Puts an earlier result in place, so the -1 below has to be written and cannot be a leftover.
    SaveData::saveInt(savekey::kVantuCurrentStage, 102);
    V::saveTodayVantuGame();
    EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), -1);
    // With no candidates the random source must not be asked at all; a modulo by a count of zero
    // would be undefined.
    EXPECT_EQ(randomDraws, 0);
}

TEST_F(FeaturedDrawTest, TheRealRandomSourceOnlyEverPicksStagesInTheDraw) {
    // Takes out the scripted source that HubTest installed, so the draws below use the real one.
    UtilitiesFunc::setRandomSourceForTests(nullptr);
    V::setSaveData(101, 1);
    V::setSaveData(103, 1);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        V::saveTodayVantuGame();
        seen.insert(SaveData::loadInt(savekey::kVantuCurrentStage));
    }
    // Equality demands that both remaining stages turn up as well as that no other does. With a
    // fair source, the chance of missing one of them in 200 draws is 2 to the power of -199.
    EXPECT_EQ(seen, (std::set<int>{102, 104}));
}

}  // namespace
