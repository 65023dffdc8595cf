/*
 * Checks that store addresses are built just for ids of 1 to 255 letters, digits, underscores and
 * dots, so an id cannot add a path, query or fragment of its own to the address. For each case the
 * validity check and both page builders have to agree. The ids in the build settings must pass the
 * same rule.
 */
#include <gtest/gtest.h>

#include "host/HostBuildSettings.h"
#include "host/StoreLinks.h"

namespace {

struct IdCase {
    const char* label;
    std::string id;
    bool valid;
    friend void PrintTo(const IdCase& c, std::ostream* os) { *os << c.label; }
};

class StoreIdValidation : public testing::TestWithParam<IdCase> {};

TEST_P(StoreIdValidation, AcceptsOnlyLettersDigitsUnderscoreAndDot) {
    const auto& c = GetParam();
    EXPECT_EQ(host::StoreLinks::isValidId(c.id), c.valid);
    const auto page = host::StoreLinks::packagePage(c.id);
    // An assertion that ends the test here keeps the code below from reading an empty optional.
    ASSERT_EQ(page.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(*page, std::string(host::build::kStoreDetailsUrl) + c.id);
    }
    EXPECT_EQ(host::StoreLinks::developerPage(c.id).has_value(), c.valid);
}

// The lengths 255 and 256 sit on either side of the limit. The NUL case gives its length of 3,
// since otherwise the string would end after "a" and be a valid id.
INSTANTIATE_TEST_SUITE_P(
    Ids, StoreIdValidation,
    testing::Values(IdCase{"package", "org.kavo.game", true},
                    IdCase{"underscore_digits", "com.ex_1.app2", true}, IdCase{"single", "a", true},
                    IdCase{"longest", std::string(255, 'a'), true}, IdCase{"empty", "", false},
                    IdCase{"parent", "../x", false}, IdCase{"space", "a b", false},
                    IdCase{"slash", "a/b", false}, IdCase{"query", "x?y=z", false},
                    IdCase{"fragment", "a#b", false}, IdCase{"ampersand", "a&id=b", false},
                    IdCase{"percent", "a%2Fb", false}, IdCase{"newline", "a\nb", false},
                    IdCase{"nul", std::string("a\0b", 3), false}, IdCase{"unicode", "jp.\xE3\x81\x82", false},
                    IdCase{"tooLong", std::string(256, 'a'), false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(StoreLinks, BuildSettingIdsAreValid) {
    EXPECT_TRUE(host::StoreLinks::packagePage(host::build::kAppPackageId).has_value());
    // An empty optional never equals a string, so this also checks that a page was returned.
    EXPECT_EQ(host::StoreLinks::developerPage(host::build::kDeveloperId),
              std::string(host::build::kStoreDeveloperUrl) + host::build::kDeveloperId);
}

}  // namespace
