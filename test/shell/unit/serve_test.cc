/*
 * Checks that an asset request gives the same answer whether its callback runs inside the call or
 * later from the main loop. One packed table, shared by the tests, holds files on both sides of
 * the size limit. Each test sends a URI through a helper that turns the asynchronous call into a
 * blocking one and records when the answer came; the parameterised test then compares it with the
 * synchronously built answer.
 */
#include <gio/gio.h>

#include <random>

#include "gtk/shell.hh"
#include "test_table.hh"

namespace norvelta::shell {
namespace {

using testing::TestTable;

// Text Brotli cannot shrink much: its compressed size stays above the at-once limit.
std::string incompressible(std::size_t size) {
  std::mt19937 random(7);
  std::string text(size, ' ');
  // Characters run from '!' (33) to 'z' (122), about 6.5 bits each, so packing saves only around a
  // fifth. The fixed seed gives the same text on every run.
  for (auto& c : text) c = static_cast<char>('!' + random() % 90);
  return text;
}

const std::string kSmall = "export const klein = 1;";
const std::string kLarge = incompressible(3 * kAnswerAtOnceMax);

const TestTable& table() {
  static const TestTable t({{"/index.html", "<!DOCTYPE html>"}, {"/klein.js", kSmall}, {"/gross.js", kLarge}});
  return t;
}

struct Served {
  bool before_return = false;
  assets::AssetAnswer answer;
};

Served serve(const std::string& uri) {
  Served served;
  bool returned = false, done = false;
  // The callback writes to locals by reference, so this function must not return before done is
  // set.
  answer_asset_async(table().table(), uri, [&](assets::AssetAnswer&& answer) {
    served.before_return = !returned;
    served.answer = std::move(answer);
    done = true;
  });
  // Set only after the call is back: a callback that ran inside it still saw false and recorded
  // before_return as true.
  returned = true;
  while (!done) g_main_context_iteration(nullptr, TRUE);
  return served;
}

struct ServeCase {
  const char* uri;
  const std::string* bytes;
  bool at_once;
};

class ServeTest : public ::testing::TestWithParam<ServeCase> {};

// Both ways of answering give what the pure answer gives: same status, type, headers and bytes.
TEST_P(ServeTest, AnswersLikeThePureAnswer) {
  const auto& c = GetParam();
  const auto resolved = assets::resolve_asset_path(table().table(), c.uri);
  // Guards the test data: the stored size must lie on the side of the limit the case claims.
  ASSERT_EQ(resolved.entry->size > kAnswerAtOnceMax, !c.at_once);
  EXPECT_EQ(answer_at_once(resolved), c.at_once);
  const auto served = serve(c.uri);
  EXPECT_EQ(served.before_return, c.at_once);
  const auto expected = assets::answer_asset_request(table().table(), resolved);
  EXPECT_EQ(served.answer.status, 200);
  EXPECT_EQ(served.answer.content_type, expected.content_type);
  EXPECT_EQ(assets::response_headers(served.answer), assets::response_headers(expected));
  EXPECT_EQ(served.answer.body, *c.bytes);
}

// The query in the second URI must not keep the file from being found.
INSTANTIATE_TEST_SUITE_P(Cases, ServeTest,
                         ::testing::Values(ServeCase{"norvelta://localhost/klein.js", &kSmall, true},
                                           ServeCase{"norvelta://localhost/gross.js?v=1", &kLarge, false}));

TEST(ServeTest, SmallAndLargeCarryTheSameHeaders) {
  const auto small = serve("norvelta://localhost/klein.js");
  const auto large = serve("norvelta://localhost/gross.js");
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Type", "text/javascript"}, {"Access-Control-Allow-Origin", "norvelta://localhost"}};
  EXPECT_EQ(assets::response_headers(small.answer), headers);
  EXPECT_EQ(assets::response_headers(large.answer), headers);
}

TEST(ServeTest, AnswersWithoutBodyComeAtOnce) {
  const auto api = serve("norvelta://localhost/api/sync");
  EXPECT_TRUE(api.before_return);
  EXPECT_EQ(api.answer.status, 404);
  EXPECT_TRUE(api.answer.body.empty());
  EXPECT_EQ(assets::response_headers(api.answer).back().second, "norvelta://localhost");
}

}  // namespace
}  // namespace norvelta::shell
