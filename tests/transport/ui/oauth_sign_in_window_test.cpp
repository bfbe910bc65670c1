// The sign-in window, offscreen: what it says while it waits, Cancel, the
// time limit, and a provider without a client id. The provider's address
// is never fetched here: nobody answers, as when the user walks away.
#include "transport/ui/oauth_sign_in_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

#include "support/qt_app.h"

namespace tw {
namespace {

// Drives the sign-in window against a provider that never answers, and checks what it tells the
// user and what it leaves behind. The fixture fills in a made-up provider, which a test may alter
// before it builds its window. Run then starts a polling timer and enters the window's own event
// loop, so the code that reads labels and clicks buttons runs inside that loop. Results are copied
// into locals of the test and checked once Run has returned.
class OAuthSignInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureQtApplication();
    provider_.name = "Example";
    provider_.authorization_endpoint = "https://login.example.org/authorize";
    provider_.token_endpoint = "https://login.example.org/token";
    provider_.client_id = "client-1";
  }
  // Runs the window; `act` is called from its event loop once `ready` holds.
  bool Run(OAuthSignInWindow& window, std::function<bool()> ready, std::function<void()> act) {
    // The window owns the timer, so it goes away with the window. If `ready` never holds, `act`
    // never runs and nothing in the test closes the window.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [poll, ready, act] {
      if (!ready()) return;
      // Stopped before `act`, so that `act` runs only once even if it spins the event loop itself.
      poll->stop();
      act();
    });
    poll->start(20);
    return window.Run();
  }

  OAuthProvider provider_;
  // 300 seconds is what the first test sees as "at most 5 minutes".
  SignInWindowSettings settings_{300, false};
};

TEST_F(OAuthSignInWindowTest, ShowsTheAddressWhileWaitingAndCancelStops) {
  OAuthSignInWindow window(provider_, "jo@example.org", settings_);
  EXPECT_EQ(window.windowTitle(), "Sign in to Example");
  QString shown, status;
  auto started = std::chrono::steady_clock::now();
  bool signed_in = Run(
      window, [&] { return !window.AddressField()->text().isEmpty(); },
      [&] {
        shown = window.AddressField()->text();
        status = window.StatusLabel()->text();
        // Found by object name: findChild returns null if the button is called anything else.
        window.findChild<QPushButton*>("btnCopyAddress")->click();
        window.CancelButton()->click();
      });
  EXPECT_FALSE(signed_in);
  // Far below the 300 second limit, which shows that Cancel ended the wait and not the time limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(shown.startsWith("https://login.example.org/authorize?response_type=code&client_id=client-1&"));
  // The '@' of the address must arrive percent-encoded, as %40.
  EXPECT_TRUE(shown.contains("login_hint=jo%40example.org"));
  EXPECT_TRUE(window.AddressField()->isReadOnly());
  EXPECT_EQ(QApplication::clipboard()->text(), shown);
  EXPECT_EQ(status, "Waiting for the browser to return from Example (at most 5 minutes)...");
  EXPECT_TRUE(window.RefreshToken().empty());
}

TEST_F(OAuthSignInWindowTest, TheTimeLimitEndsTheWaitAndTheWindowSaysSo) {
  settings_.time_limit_seconds = 1;
  OAuthSignInWindow window(provider_, "jo@example.org", settings_);
  QString status;
  bool signed_in = Run(
      window, [&] { return window.CancelButton()->text() == "&Close"; },
      [&] {
        status = window.StatusLabel()->text();
        window.CancelButton()->click();
      });
  EXPECT_FALSE(signed_in);
  // The one second limit is reported as 1 minute, not as 0 minutes.
  EXPECT_EQ(status, "No answer came from the browser within 1 minute; the sign-in to Example was stopped.");
}

TEST_F(OAuthSignInWindowTest, WithoutAClientIdItSaysSoAndWaitsForNothing) {
  // Must come before the window is built, since the provider is handed to its constructor.
  provider_.client_id.clear();
  OAuthSignInWindow window(provider_, "jo@example.org", settings_);
  QString status;
  bool signed_in = Run(
      window, [] { return true; },
      [&] {
        status = window.StatusLabel()->text();
        window.CancelButton()->click();
      });
  EXPECT_FALSE(signed_in);
  EXPECT_EQ(status, kNoClientIdText);
  EXPECT_TRUE(window.AddressField()->text().isEmpty());
}

}  // namespace
}  // namespace tw
