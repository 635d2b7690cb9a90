// The update checker's reading of the version feed: decoding and the whole evaluation.
#include "FuzzFiles.h"
#include "services/AppUpdateInfo.h"
#include "services/FeedEvaluation.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    AppUpdateInfo::decode(body);
    FeedReply reply;
    reply.body = body;
    reply.httpStatus = 200;
    UpdateCheckContext context{QStringLiteral("1.0.0"), 100, QStringLiteral("13.0.0"), QStringLiteral("example.com")};
    evaluateFeed(reply, context);
    return 0;
}
