#include "UpdateExchange.h"

#include <algorithm>

#include <NetBuffer.h>
#include <NetEndpoint.h>
#include <OS.h>

#include "UpdateReply.h"

bigtime_t
UpdateExchange::TimeLimit(int32 timeout)
{
	return static_cast<bigtime_t>(timeout) * 100000;
}

ExchangeResult
UpdateExchange::Run(BNetEndpoint& endpoint, const std::string& request, bigtime_t timeLimit,
	std::string& replyText)
{
	BNetBuffer buffer(0);
	buffer.AppendString(request.c_str());
	size_t requestSize = buffer.Size();
	if (endpoint.Send(buffer, 0) <= 0)
		return ExchangeResult::kSendFailed;
	// The buffer then holds nothing but what arrives.
	BNetBuffer reply(kMaxReply);

	bool firstData = true;
	bigtime_t deadline = 0;
	int32 received = 0;
	while (reply.Size() < kMaxReply) {
		received = endpoint.Receive(reply, kMaxReply - reply.Size(), 0);
		if (received <= 0)
			break;
		if (firstData) {
			deadline = system_time() + timeLimit;
			firstData = false;
		}
		// The rest of a reply must follow within one time limit, so a peer
		// that trickles bytes cannot hold the update thread for long.
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			break;
		endpoint.SetTimeout(left);
	}
	endpoint.SetTimeout(timeLimit);
	if (reply.Size() == 0)
		return received == B_TIMED_OUT ? ExchangeResult::kTimedOut : ExchangeResult::kReceiveFailed;

	size_t capacity = std::max(kTextCapacity, requestSize + 1);
	replyText = UpdateReply::Text(reply.Data(), reply.Size(), capacity);
	return ExchangeResult::kDone;
}
