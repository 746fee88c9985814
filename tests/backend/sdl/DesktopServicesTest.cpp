/*
 * Checks which addresses the URL opener accepts and how queued toasts appear over time, with a
 * clock the test moves by hand.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/DesktopUrlOpener.h"
#include "engine/backend/sdl/OverlayToastService.h"

using namespace engine;

TEST(DesktopUrlOpener, OnlyPlainWebAddressesArePassedOn) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The schemes are matched in lower case, and an address needs a host and may hold no space or
  // quote.
  for (Case c : {Case{"https://play.google.com/store/apps/details?id=com.example.blobway", true},
                 Case{"http://example.com", true}, Case{"file:///etc/passwd", false},
                 Case{"javascript:alert(1)", false}, Case{"https://", false}, Case{"https://x.com/a b", false},
                 Case{"https://x.com/\";rm -rf ~", false}, Case{"HTTPS://upper.example", false}, Case{"", false}})
    EXPECT_EQ(DesktopUrlOpener::Acceptable(c.url), c.ok) << c.url;
}

TEST(OverlayToastService, ShowsEachMessageInTurnFadingInAndOut) {
  double now = 0;
  gl::OverlayToastService toasts([&] { return now; });
  EXPECT_TRUE(toasts.Current().text.empty());
  toasts.Show("Saved");
  toasts.Show("No internet");
  auto v = toasts.Current();
  EXPECT_EQ(v.text, "Saved");
  EXPECT_FLOAT_EQ(v.alpha, 0.0f);
  // Half alpha after 0.125 s fits a linear fade of 0.25 s. Half again at 2.375 s puts the end of
  // the first message near 2.5 s, so the second is showing at 2.6 s.
  now = 0.125;
  EXPECT_FLOAT_EQ(toasts.Current().alpha, 0.5f);
  now = 1.0;
  EXPECT_FLOAT_EQ(toasts.Current().alpha, 1.0f);
  now = 2.375;
  EXPECT_FLOAT_EQ(toasts.Current().alpha, 0.5f);
  now = 2.6;
  EXPECT_EQ(toasts.Current().text, "No internet");
  now = 6.0;
  EXPECT_TRUE(toasts.Current().text.empty());
}
