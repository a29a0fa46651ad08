// A name server that never answers holds an update no longer than the
// host's time limit: the lookup of the service's name fails like a connect.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "MountNamespace.h"
#include "StalledResolver.h"
#include "StdoutCapture.h"
#include "TempDirectory.h"
#include "TestSkip.h"
#include "UpdateHost.h"

TEST(StalledLookup, UpdateFailsWithinTheTimeLimit)
{
	struct Case {
		bool nat;
		const char* output;  // "%s" stands for the address line
	};
	const Case cases[] = {
		{true, "Could Not Connect to resolve NAT address\n"},
		{false, "%s"},
	};
	TempDirectory scratch("stalled-lookup");
	ASSERT_TRUE(scratch.Made());
	NamespaceOutcome outcome = RunInMountNamespace([&]() -> std::string {
		StalledResolver resolver;
		std::string entered = resolver.Enter(scratch.Path());
		if (!entered.empty())
			return entered;
		std::string failures;
		for (const Case& entry : cases) {
			UpdateHost host;
			host.setLogin("user@example.com");
			host.setHostname("home");
			host.setDomain("example.org");
			host.setNat(entry.nat);
			host.setTimeout(3);  // three tenths of a second
			const auto start = std::chrono::steady_clock::now();
			StdoutCapture capture;
			const int result = host.updateSettings();
			std::string output = capture.Finish();
			const double seconds =
				std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
			std::string expected = entry.output;
			if (expected == "%s")
				expected = output.rfind("Resolved IP address: ", 0) == 0 ? output
																		 : "an address line";
			const std::string name = entry.nat ? "echo: " : "update: ";
			if (result != -1 || output != expected)
				failures += name + "gave " + std::to_string(result) + " and \"" + output + "\"; ";
			if (seconds >= StalledResolver::kResolverSeconds / 3.0)
				failures += name + "took " + std::to_string(seconds) + " s; ";
		}
		return failures;
	});
	if (!outcome.ran)
		ZEPHLY_SKIP() << outcome.text;
	EXPECT_EQ(outcome.text, "");
}
