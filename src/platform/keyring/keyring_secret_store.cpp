#include "platform/keyring/keyring_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace tw {

struct KeyringSecretStore::Answer {
  bool answered = false;
  QKeychain::Error error = QKeychain::NoBackendAvailable;
  QByteArray data;
};

namespace {

QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// Names and secrets are bytes; most are UTF-8, which the keyring shows as
// text. Anything else is taken as Latin-1 in a name and kept as binary data
// in a secret, so that every byte comes back as it went in.
bool IsUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

QString Text(const std::string& bytes) {
  QByteArray raw = Bytes(bytes);
  return IsUtf8(raw) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

QKeychain::Job* MakeJob(QKeychain::Job* job, const SecretName& name) {
  job->setKey(Text(SecretItemKey(name)));
  job->setAutoDelete(true);
  return job;
}

}  // namespace

KeyringSecretStore::Answer KeyringSecretStore::Run(Action action, const SecretName& name, const std::string& secret) {
  if (silent_ || !QCoreApplication::instance()) return {};
  const QString service = Text(SecretItemService(name));
  QKeychain::Job* job = nullptr;
  switch (action) {
    case Action::kRead:
      job = MakeJob(new QKeychain::ReadPasswordJob(service), name);
      break;
    case Action::kWrite: {
      auto* write = new QKeychain::WritePasswordJob(service);
      QByteArray bytes = Bytes(secret);
      if (IsUtf8(bytes))
        write->setTextData(QString::fromUtf8(bytes));
      else
        write->setBinaryData(bytes);
      job = MakeJob(write, name);
      break;
    }
    case Action::kErase:
      job = MakeJob(new QKeychain::DeletePasswordJob(service), name);
      break;
  }
  // The answer outlives this call: a job that comes back after the time
  // limit finds nobody waiting (the connection goes with the loop) and
  // deletes itself.
  auto answer = std::make_shared<Answer>();
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [answer, &loop](QKeychain::Job* finished) {
    answer->answered = true;
    answer->error = finished->error();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) answer->data = read->binaryData();
    loop.quit();
  });
  QTimer::singleShot(timeout_, &loop, &QEventLoop::quit);
  job->start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!answer->answered) silent_ = true;
  return *answer;
}

SecretRead KeyringSecretStore::Read(const SecretName& name) {
  Answer answer = Run(Action::kRead, name);
  if (!answer.answered) return {};
  if (answer.error == QKeychain::NoError)
    return {SecretOutcome::kDone, std::string(answer.data.constData(), static_cast<size_t>(answer.data.size()))};
  if (answer.error == QKeychain::EntryNotFound) return {SecretOutcome::kNotThere, ""};
  return {};
}

SecretOutcome KeyringSecretStore::Write(const SecretName& name, const std::string& secret) {
  // QtKeychain files text and binary data as two items of one name, and a
  // later read may find the older one: the item goes first. A caller that
  // is told the write failed still holds the secret, and keeps it elsewhere.
  if (Erase(name) == SecretOutcome::kNoKeyring) return SecretOutcome::kNoKeyring;
  Answer answer = Run(Action::kWrite, name, secret);
  return answer.answered && answer.error == QKeychain::NoError ? SecretOutcome::kDone : SecretOutcome::kNoKeyring;
}

SecretOutcome KeyringSecretStore::Erase(const SecretName& name) {
  Answer answer = Run(Action::kErase, name);
  if (!answer.answered) return SecretOutcome::kNoKeyring;
  if (answer.error == QKeychain::NoError) return SecretOutcome::kDone;
  if (answer.error == QKeychain::EntryNotFound) return SecretOutcome::kNotThere;
  return SecretOutcome::kNoKeyring;
}

bool KeyringSecretStore::Answers() {
  // An item nobody writes: looking it up unlocks nothing and asks nobody.
  return Read({"", "", SecretPurpose::kPop3Password}).outcome != SecretOutcome::kNoKeyring;
}

}  // namespace tw
