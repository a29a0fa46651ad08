// The machine's own address kept for a pass: searched for once, reused by
// every later host, and searched for again after a failed search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnAddress.h"
#include "UpdateResult.h"

namespace {

// A search that answers from a script, one answer per call ("" fails), and
// counts its calls.
struct ScriptedSearch {
	std::vector<std::string> answers;
	size_t calls = 0;

	OwnAddress::Search Search()
	{
		return [this](std::string& address, UpdateResult& result) {
			const std::string answer = calls < answers.size() ? answers[calls] : "";
			calls++;
			if (answer.empty()) {
				result.detail = "no address";
				return false;
			}
			address = answer;
			return true;
		};
	}
};

}  // namespace

TEST(OwnAddress, OneSearchServesThePassAndAFailureIsNotKept)
{
	struct Case {
		const char* name;
		std::vector<std::string> answers;
		// What each of the pass's hosts gets ("" for a failure).
		std::vector<std::string> found;
		size_t searches;
	};
	const std::vector<Case> cases = {
		{"found at once", {"192.0.2.10", "192.0.2.99"}, {"192.0.2.10", "192.0.2.10", "192.0.2.10"},
			1},
		{"found after a failure", {"", "192.0.2.11", "192.0.2.99"},
			{"", "192.0.2.11", "192.0.2.11"}, 2},
		{"never found", {}, {"", "", ""}, 3},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.name);
		ScriptedSearch search{entry.answers};
		OwnAddress pass(search.Search());
		for (const std::string& expected : entry.found) {
			std::string address = "unchanged";
			UpdateResult result;
			const bool found = pass.Find(address, result);
			EXPECT_EQ(found, !expected.empty());
			EXPECT_EQ(address, expected.empty() ? "unchanged" : expected);
			EXPECT_EQ(result.detail, expected.empty() ? "no address" : "");
		}
		EXPECT_EQ(search.calls, entry.searches);
	}
}
