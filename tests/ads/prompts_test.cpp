// The like and rate prompts and the marketing icons.

#include "ads_fixture.h"

namespace vantor {
namespace {

// Drives the like and rate prompts by activating their object again and again, and the marketing
// icons by moving the fixed clock. The answers and the activation counter live in DataCentre,
// shared by the whole program, and the world resets them around each test. Building the prompt
// fixture is already activation 1, so the tests count on from there. In the icon tests the ad
// manager comes first, because the icon script takes its release date from it and decides once,
// when it starts.
struct PromptsTest : test::AdsWorld {
  SceneObject& like = engine.createObject("Like");
  SceneObject& rate = engine.createObject("Rate");
  LikeAndRateGameScript& prompt = make<LikeAndRateGameScript>("Prompt", [this](LikeAndRateGameScript& p) {
    like.setActive(false);
    rate.setActive(false);
    p.likePopup = &like;
    p.ratePopup = &rate;
    p.storeLink = "market://details?id=vantor";
  });

  /// The prompt's object becomes active once more; true when the like popup came up.
  bool activate() {
    // Hidden first, so a true result can come only from this activation and not from an earlier
    // one.
    like.setActive(false);
    prompt.object().setActive(false);
    prompt.object().setActive(true);
    return like.activeSelf();
  }
};

TEST_F(PromptsTest, TheLikePopupComesOnTheFirstAndEveryThirdActivation) {
  // The fixture's creation was activation 1.
  EXPECT_TRUE(like.activeSelf());
  std::vector<int> shown{1};
  for (int n = 2; n <= 15; ++n)
    if (activate()) shown.push_back(n);
  // The first activation and then the multiples of three; no answer was given, so the resets at
  // five change nothing here.
  EXPECT_EQ(shown, (std::vector<int>{1, 3, 6, 9, 12, 15}));
  EXPECT_EQ(DataCentre::LIKEGAMECOUNTER, 15);
}

TEST_F(PromptsTest, ALikeHoldsThePromptBackUntilTheNextMultipleOfFive) {
  // Points the store at the temporary directory, so that saved answers can be read back from a
  // file.
  PrefsStore::configure(dir.path(), &engine.log());
  prompt.LikeYesButton();
  EXPECT_TRUE(DataCentre::LIKEGAME);
  EXPECT_FALSE(like.activeSelf());
  EXPECT_TRUE(rate.activeSelf());
  prompt.RateYesButton();
  EXPECT_TRUE(DataCentre::RATEGAME);
  EXPECT_FALSE(rate.activeSelf());
  EXPECT_EQ(engine.openedLinks(), std::vector<std::string>{"market://details?id=vantor"});

  EXPECT_FALSE(activate());  // 2
  EXPECT_FALSE(activate());  // 3: liked, so nothing
  // Activations 4 and 5; the result is ignored because only the clearing at 5 matters.
  activate();
  activate();  // 5: both answers cleared
  EXPECT_FALSE(DataCentre::LIKEGAME);
  EXPECT_FALSE(DataCentre::RATEGAME);
  PrefsStore::configure(dir.path(), &engine.log());  // read the file back
  // The fallback is true, so false proves that a false was really saved and the key is not just
  // absent.
  EXPECT_FALSE(PrefsStore::GetBool("LIKEGAME", true));
  EXPECT_FALSE(PrefsStore::GetBool("RATEGAME", true));
  EXPECT_EQ(PrefsStore::GetInt("LIKEGAMECOUNTER", 0), 5);
  // Six is a multiple of three and the like is gone, so the popup may come again.
  EXPECT_TRUE(activate());  // 6
}

TEST_F(PromptsTest, ALikeAtFifteenStillHidesThePopupBeforeTheReset) {
  // The next activation is 15, a multiple of both three and five. The popup is decided while the
  // like still stands, and only then is the like cleared.
  DataCentre::LIKEGAMECOUNTER = 14;
  DataCentre::LIKEGAME = true;
  EXPECT_FALSE(activate());
  EXPECT_FALSE(DataCentre::LIKEGAME);
}

TEST_F(PromptsTest, RateNoClearsBothAnswersAndSaves) {
  PrefsStore::configure(dir.path(), &engine.log());
  DataCentre::LIKEGAME = true;
  DataCentre::RATEGAME = true;
  rate.setActive(true);
  prompt.RateNoButton();
  EXPECT_FALSE(rate.activeSelf());
  EXPECT_FALSE(DataCentre::LIKEGAME);
  PrefsStore::configure(dir.path(), &engine.log());  // read the file back
  EXPECT_FALSE(PrefsStore::GetBool("LIKEGAME", true));
  EXPECT_FALSE(PrefsStore::GetBool("RATEGAME", true));
  prompt.LikeNoButton();
  EXPECT_FALSE(like.activeSelf());
}

TEST_F(PromptsTest, TheCounterNeverWraps) {
  // One more would overflow the int, so the counter has to stay at its largest value.
  DataCentre::LIKEGAMECOUNTER = std::numeric_limits<int>::max();
  activate();
  EXPECT_EQ(DataCentre::LIKEGAMECOUNTER, std::numeric_limits<int>::max());
}

struct MarketingTest : test::AdsWorld {
  std::vector<SceneObject*> icons{&engine.createObject("Icon1"), &engine.createObject("Icon2")};
  void addIcons(MarketingIconScript& m) {
    for (SceneObject* i : icons) m.marketingICONS.emplace_back(i);
  }
  void manager(int y, int mo, int d) {
    make<AdManager>("AdManager", [&](AdManager& a) {
      a.Year = y;
      a.Month = mo;
      a.Day = d;
    });
    // Lets the manager start before an icon script looks for it.
    engine.step();
  }
  bool iconsShown() {
    engine.step();
    return icons[0]->activeSelf() && icons[1]->activeSelf();
  }
  // Both helpers ask for both icons, so one shown and one hidden satisfies neither. This one does
  // not step the engine, so the caller must.
  bool iconsHidden() { return !icons[0]->activeSelf() && !icons[1]->activeSelf(); }
};

TEST_F(MarketingTest, IconsWaitForTheReleaseDay) {
  manager(2026, 12, 24);
  auto& script = make<MarketingIconScript>("Icons", [&](MarketingIconScript& m) { addIcons(m); });
  engine.step();
  EXPECT_TRUE(iconsHidden());
  // Midnight at the start of the release day already counts as released.
  clock.setFixed({2026, 12, 24, 0, 0, 0});
  engine.step();
  EXPECT_TRUE(iconsHidden());  // decided once per start
  // The old script has made its decision; a new one is needed to compare the dates again.
  engine.destroy(script.object());
  make<MarketingIconScript>("Icons again", [&](MarketingIconScript& m) { addIcons(m); });
  EXPECT_TRUE(iconsShown());
}

// With no manager there is no release date, and that counts as not released.
TEST_F(MarketingTest, WithoutAnAdManagerTheIconsStayHidden) {
  make<MarketingIconScript>("Icons", [&](MarketingIconScript& m) { addIcons(m); });
  engine.step();
  EXPECT_TRUE(iconsHidden());
}

}  // namespace
}  // namespace vantor
