// The certificate question: what it shows, and that each button gives its
// answer, with "Reject" for Escape and for Enter.
#include "app/ui/certificate_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/qt_app.h"

namespace tw {
namespace {

// Gives each text field a value of its own, so a label filled from the wrong field fails its
// check. The flag is the one thing that varies, because it changes the wording of the question.
CertificateQuestion Question(bool changed) {
  CertificateQuestion question;
  question.server = "mail.example.org:995";
  question.problem = "certificate has expired";
  question.changed = changed;
  question.subject = "CN=mail.example.org";
  question.issuer = "CN=Example CA";
  question.valid_from = "2025-01-01 00:00:00 UTC";
  question.valid_until = "2026-01-01 00:00:00 UTC";
  question.sha256_fingerprint = "AB:CD:EF";
  return question;
}

// The name must belong to a QLabel inside the dialog: findChild returns null for any other name,
// and the result is used at once.
QString LabelText(const QDialog& dialog, const char* name) { return dialog.findChild<QLabel*>(name)->text(); }

TEST(CertificateDialogTest, ShowsWhatTheUserDecidesOn) {
  testing::EnsureQtApplication();
  CertificateDialog dialog(Question(false));
  EXPECT_EQ(dialog.windowTitle(), "Server certificate");
  EXPECT_TRUE(LabelText(dialog, "lblQuestion").contains("mail.example.org:995"));
  EXPECT_TRUE(LabelText(dialog, "lblQuestion").contains("certificate has expired"));
  EXPECT_EQ(LabelText(dialog, "lblSubject"), "CN=mail.example.org");
  EXPECT_EQ(LabelText(dialog, "lblIssuer"), "CN=Example CA");
  EXPECT_EQ(LabelText(dialog, "lblValidFrom"), "2025-01-01 00:00:00 UTC");
  EXPECT_EQ(LabelText(dialog, "lblValidUntil"), "2026-01-01 00:00:00 UTC");
  EXPECT_EQ(LabelText(dialog, "lblFingerprint"), "AB:CD:EF");
  CertificateDialog changed(Question(true));
  EXPECT_TRUE(LabelText(changed, "lblQuestion").contains("not the one you accepted before"));
}

TEST(CertificateDialogTest, EachButtonGivesItsAnswer) {
  testing::EnsureQtApplication();
  struct Case {
    const char* button;
    CertificateAnswer answer;
  };
  // Each case gets a new dialog, so an answer left by one button cannot pass for the answer of the
  // next.
  for (const Case& c : {Case{"btnAcceptOnce", CertificateAnswer::kAcceptOnce},
                        Case{"btnAcceptPermanently", CertificateAnswer::kAcceptPermanently},
                        Case{"btnReject", CertificateAnswer::kReject}}) {
    SCOPED_TRACE(c.button);
    CertificateDialog dialog(Question(false));
    // The dialog is shown without exec(), so the test keeps control and sends the input itself.
    // Being visible first is what gives the later isVisible() check its meaning: the click must
    // have closed it.
    dialog.show();
    QPushButton* button = dialog.findChild<QPushButton*>(c.button);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialog.Answer(), c.answer);
    EXPECT_FALSE(dialog.isVisible());
  }
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    CertificateDialog dialog(Question(false));
    dialog.show();
    // The key goes to the dialog rather than to a button, so the outcome depends on how the dialog
    // treats the key.
    QTest::keyClick(&dialog, key);
    EXPECT_EQ(dialog.Answer(), CertificateAnswer::kReject);
    EXPECT_FALSE(dialog.isVisible());
  }
}

}  // namespace
}  // namespace tw
