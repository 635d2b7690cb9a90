/*
 * Starts one pthread with the requested stack size, runs the function on it and joins it before
 * returning.
 */
#include "platform/LargeStack.h"

#include <pthread.h>

namespace klarvesta {
namespace {

void* runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

}  // namespace

bool runOnLargeStack(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    // Setting the stack size fails for sizes below the system minimum; the short-circuit then
    // creates no thread.
    bool started = ::pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                   ::pthread_create(&thread, &attributes, runWork,
                                    const_cast<void*>(static_cast<const void*>(&work))) == 0;
    ::pthread_attr_destroy(&attributes);
    // Only the address of `work` was passed, and joining keeps it alive for the thread's whole
    // run.
    if (started) ::pthread_join(thread, nullptr);
    return started;
}

}  // namespace klarvesta
