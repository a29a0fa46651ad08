// A name lookup is a blocking call like a connect or a receive: it gives up
// at the endpoint's time limit, even when the name server never answers.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <NetEndpoint.h>

#include "Eventually.h"
#include "MountNamespace.h"
#include "PrivateNameLookup.h"
#include "StalledResolver.h"
#include "TempDirectory.h"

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
		GTEST_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}

}  // namespace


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
