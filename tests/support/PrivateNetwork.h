// Every test program moves itself into a private network namespace with only
// a loopback interface before main() runs (PrivateNetwork.cpp, linked into
// every test program by zephly_test_area). The programs, tools and services
// it starts inherit that namespace, so nothing a test starts can reach the
// machine's network or its resolver. Inside tests/e2e/netns-run the runner's
// own test network is kept instead.
#ifndef PRIVATE_NETWORK_H
#define PRIVATE_NETWORK_H

#include <string>

#include <gtest/gtest.h>

namespace PrivateNetwork {

// True when this process has no network beyond loopback and the runner's
// test network.
bool Entered();
// Why Entered() is false, for the skip message.
const std::string& Reason();

}	// namespace PrivateNetwork

// For tests that start programs or services: they never run on the
// machine's own network.
#define SKIP_WITHOUT_PRIVATE_NETWORK() \
	if (!PrivateNetwork::Entered()) \
		GTEST_SKIP() << "needs a private network namespace: " << PrivateNetwork::Reason()

#endif
