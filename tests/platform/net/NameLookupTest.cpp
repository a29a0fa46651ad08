// A name lookup is a blocking call like a connect or a receive: it gives up
// at the endpoint's time limit, even when the name server never answers.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <NetEndpoint.h>

#include "Eventually.h"
#include "ForkedCheck.h"
#include "MountNamespace.h"
#include "PrivateNameLookup.h"
#include "StalledResolver.h"
#include "TempDirectory.h"
#include "TestSkip.h"

using BPrivate::NameLookup;

namespace {

// Seconds the call took, against the resolver's 30 s of the old behaviour.
template <typename Call>
double
SecondsOf(Call call)
{
	const auto start = std::chrono::steady_clock::now();
	call();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const double kGenerousBound = StalledResolver::kResolverSeconds / 3.0;

// Runs `checks` in a namespace child whose resolver never answers; they
// return what failed, or "".
void
WithStalledResolver(const std::function<std::string(StalledResolver&)>& checks)
{
	TempDirectory scratch("stalled-resolver");
	ASSERT_TRUE(scratch.Made());
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		StalledResolver resolver;
		std::string entered = resolver.Enter(scratch.Path());
		return entered.empty() ? checks(resolver) : entered;
	});
	if (!outcome.ran)
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}

// The process's lookup workers, by thread id.
std::set<std::string>
LookupWorkers()
{
	std::set<std::string> workers;
	for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
		std::string name;
		std::getline(std::ifstream(task.path() / "comm"), name);
		if (name == "name lookup")
			workers.insert(task.path().filename().string());
	}
	return workers;
}

int
ThreadsOfProcess()
{
	int threads = 0;
	for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
		threads++;
	return threads;
}

const bigtime_t kLookupLimit = 10000000;

}  // namespace


TEST(NameLookup, ConsecutiveLookupsAreServedByTheSameWorkers)
{
	in_addr address{};
	ASSERT_EQ(NameLookup::ResolveIPv4("localhost", address, kLookupLimit), B_OK);
	const std::set<std::string> workers = LookupWorkers();
	const int threads = ThreadsOfProcess();
	ASSERT_FALSE(workers.empty());
	for (int i = 0; i < 50; i++) {
		address.s_addr = 0;
		ASSERT_EQ(NameLookup::ResolveIPv4("localhost", address, kLookupLimit), B_OK) << i;
		EXPECT_EQ(address.s_addr, htonl(INADDR_LOOPBACK)) << i;
	}
	EXPECT_EQ(LookupWorkers(), workers);
	EXPECT_LE(ThreadsOfProcess(), threads);
	EXPECT_LE(int(workers.size()), NameLookup::kMaxRunning);
}

// A program prepares its lookups before the display's start holds the
// loader's lock, which making a thread needs too: the first lookup then makes
// none.
TEST(NameLookup, APreparedWorkerServesTheFirstLookup)
{
	// In a forked child, which starts with no workers of its own.
	ForkedOutcome outcome = RunForked([]() -> std::string {
		std::string failures;
		if (!LookupWorkers().empty())
			failures += "a worker before any lookup; ";
		const status_t first = NameLookup::Prepare();
		const status_t second = NameLookup::Prepare();
		if (first != B_OK || second != B_OK)
			failures += "the preparation failed; ";
		// A worker names itself once it runs.
		if (!eventually([] { return LookupWorkers().size() == 1; }))
			failures += "workers after preparing twice: " + std::to_string(LookupWorkers().size())
				+ "; ";
		const std::set<std::string> workers = LookupWorkers();
		in_addr address{};
		const status_t status = NameLookup::ResolveIPv4("localhost", address, kLookupLimit);
		if (status != B_OK || address.s_addr != htonl(INADDR_LOOPBACK))
			failures += std::string("localhost gave ") + strerror(status) + "; ";
		if (LookupWorkers() != workers)
			failures += "the lookup made a worker of its own; ";
		return failures;
	});
	ASSERT_TRUE(outcome.finished) << outcome.errors;
	EXPECT_EQ(outcome.report, "") << outcome.errors;
}

TEST(NameLookup, TheWorkerOfALookupGivenUpOnServesTheNextOne)
{
	// In a forked child, which starts with no workers of its own.
	WithStalledResolver([](StalledResolver& resolver) -> std::string {
		std::string failures;
		in_addr address{};
		status_t status = NameLookup::ResolveIPv4("stalled.zephly.example", address, 50000);
		if (status != B_TIMED_OUT)
			failures += std::string("the stalled lookup gave ") + strerror(status) + "; ";
		const std::set<std::string> workers = LookupWorkers();
		if (workers.size() != 1)
			failures += "workers after one lookup: " + std::to_string(workers.size()) + "; ";
		if (!resolver.QueryArrived(20000) || !resolver.AnswerNoSuchName())
			failures += "the stalled query could not be answered; ";
		if (!eventually([] { return NameLookup::Running() == 0; }))
			failures += "the lookup given up on did not end; ";
		status = NameLookup::ResolveIPv4("localhost", address, kLookupLimit);
		if (status != B_OK || address.s_addr != htonl(INADDR_LOOPBACK))
			failures += std::string("localhost gave ") + strerror(status) + "; ";
		if (LookupWorkers() != workers)
			failures += "the next lookup did not go to the same worker; ";
		return failures;
	});
}


TEST(NameLookup, AStalledResolverIsGivenUpAtTheEndpointsTimeLimit)
{
	WithStalledResolver([](StalledResolver& resolver) -> std::string {
		BNetEndpoint endpoint(SOCK_STREAM);
		endpoint.SetTimeout(300000);
		status_t status = B_OK;
		const double seconds = SecondsOf(
			[&] { status = endpoint.Connect("stalled.zephly.example", 80); });
		std::string failures;
		if (status != B_TIMED_OUT)
			failures += std::string("connect gave ") + strerror(status) + "; ";
		if (seconds >= kGenerousBound)
			failures += "the lookup took " + std::to_string(seconds) + " s; ";
		if (!resolver.QueryArrived(20000))
			failures += "no query reached the stalled server; ";
		// The lookup given up on ends once the resolver has its answer.
		if (!resolver.AnswerNoSuchName())
			failures += "the query could not be answered; ";
		if (!eventually([] { return NameLookup::Running() == 0; }))
			failures += "the lookup thread did not end; ";
		// The endpoint is still good for a connect by address.
		if (endpoint.InitCheck() != B_OK)
			failures += "the endpoint was lost; ";
		return failures;
	});
}


TEST(NameLookup, LookupsGivenUpOnAreBoundedInNumber)
{
	WithStalledResolver([](StalledResolver&) -> std::string {
		std::string failures;
		in_addr address{};
		for (int i = 0; i < NameLookup::kMaxRunning; i++) {
			const std::string name = "stalled-" + std::to_string(i) + ".zephly.example";
			status_t status = NameLookup::ResolveIPv4(name.c_str(), address, 50000);
			if (status != B_TIMED_OUT)
				failures += name + " gave " + strerror(status) + "; ";
		}
		if (NameLookup::Running() != NameLookup::kMaxRunning)
			failures += "running lookups: " + std::to_string(NameLookup::Running()) + "; ";
		if (NameLookup::ResolveIPv4("one-more.zephly.example", address, 50000) != B_BUSY)
			failures += "a lookup beyond the bound was started; ";
		// A dotted address needs no lookup thread: the bound does not reach it.
		if (NameLookup::ResolveIPv4("127.0.0.1", address, 50000) != B_OK
			|| address.s_addr != htonl(INADDR_LOOPBACK))
			failures += "a dotted address was refused; ";
		return failures;
	});
}
