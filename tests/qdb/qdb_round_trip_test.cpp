// Property test: random sequences of adds, changes (shorter and longer),
// deletes, packs, compression, password changes, flushes and reopenings,
// checked against an in-memory map after every step that can lose data.
#include <map>
#include <random>

#include "qdb/qdb.h"
#include "qdb_test_support.h"

namespace tw {
namespace {

// Applies the same random operations to a TQDB and to a std::map, then compares the two after a
// reopening and at the end of a run. Adds, changes and deletes update both sides; packing,
// compressing, flushing and password changes touch only the database and must leave its content
// alone. Six fixed seeds, each with its own file, make a failure repeatable, and SCOPED_TRACE
// names the seed that failed.
class QdbRoundTripTest : public testing::TempFolderTest {
 protected:
  void ExpectSameContent(TQDB& db, const std::map<std::string, std::string>& model) {
    std::vector<std::string> keys;
    db.GetKeyList(keys);
    ASSERT_EQ(model.size(), keys.size());
    // Both sides can be walked in step because the keys are all lower case, so the map's byte
    // order and the list's order agree: key10 comes before key2 in both.
    size_t at = 0;
    for (const auto& [key, body] : model) {
      ASSERT_EQ(key, keys[at++]);
      // FindKey makes the item current, and Get then reads the current item.
      ASSERT_TRUE(db.FindKey(key));
      std::string stored;
      db.Get(stored);
      ASSERT_EQ(body, stored) << key;
    }
  }
};

std::string RandomBody(std::mt19937& random) {
  static const size_t sizes[] = {0, 1, 15, 16, 300, 5000, 40000};
  std::string body(sizes[random() % 7], '\0');
  // One letter gives a single long run and many letters give varied bytes. With all 40 the highest
  // value is 97 + 39 = 136, so bodies also contain bytes beyond ASCII.
  const unsigned alphabet = 1 + random() % 40;
  for (char& c : body) c = static_cast<char>('a' + random() % alphabet);
  return body;
}

TEST_F(QdbRoundTripTest, RandomOperationsMatchAMap) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::string path = PathOf("round" + std::to_string(seed) + ".qdb");
    std::map<std::string, std::string> model;
    std::string password;
    auto db = std::make_unique<TQDB>();
    // Captured by reference, so the engine is given the password in force at the moment it asks.
    db->OnDemandPassword = [&](TQDB&, std::string& asked) { asked = password; };
    db->SetFileName(path);
    for (int step = 0; step < 400; ++step) {
      const unsigned choice = random() % 100;
      const std::string key = "key" + std::to_string(random() % 60);
      if (choice < 45) {
        // Adding an existing key raises, so such a step is used up without doing anything.
        if (model.count(key)) continue;
        db->SetCompression(random() % 2 == 0);
        std::string body = RandomBody(random);
        db->Add(key, body);
        model[key] = body;
      } else if (choice < 70 && !model.empty()) {
        auto it = std::next(model.begin(), static_cast<long>(random() % model.size()));
        ASSERT_TRUE(db->FindKey(it->first));
        db->SetCompression(random() % 2 == 0);
        it->second = RandomBody(random);
        db->Change(it->second);
      } else if (choice < 85 && !model.empty()) {
        auto it = std::next(model.begin(), static_cast<long>(random() % model.size()));
        ASSERT_TRUE(db->FindKey(it->first));
        db->Delete();
        model.erase(it);
      } else if (choice < 88) {
        db->Pack();
      } else if (choice < 90) {
        db->CompressAll();
      } else if (choice < 93) {
        password = (random() % 2 == 0) ? "" : "pw" + std::to_string(step);
        db->SetPassword(password);
      } else if (choice < 95) {
        db->Flush();
      } else {
        // Read before the reset, because the object that knows the password is gone afterwards and
        // the new one asks the callback for it.
        const std::string kept = db->Password();
        db.reset();  // closes and writes the file back
        password = kept;
        db = std::make_unique<TQDB>();
        db->OnDemandPassword = [&](TQDB&, std::string& asked) { asked = password; };
        db->SetFileName(path);
        // A failed ASSERT inside the helper returns only from the helper; this wrapper ends the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(ExpectSameContent(*db, model));
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameContent(*db, model));
    db.reset();
    TQDB reopened;
    // No callback is set on this instance, so the password has to be in place before the file is
    // opened.
    reopened.SetPassword(password);
    reopened.SetFileName(path);
    ASSERT_NO_FATAL_FAILURE(ExpectSameContent(reopened, model));
  }
}

}  // namespace
}  // namespace tw
