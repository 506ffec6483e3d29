/*
 * Performs one blocking libcurl transfer and turns its outcome into a result. The entry function
 * configures an easy handle, and during the transfer curl calls back into two helpers: one counts
 * and stores body bytes, the other reports progress and polls the cancel flag. Either can stop
 * curl only through its return value, so the body callback also leaves flags in a Sink on the
 * caller's stack, from which the error text is chosen afterwards.
 */
#include "app/update/LWUpdateFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct Sink {
  std::string* body;
  const LWFetchOptions* options;
  size_t received = 0;
  bool overflow = false;
  bool refused = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Checked before anything is counted or stored, so a piece that would cross the cap is dropped
  // whole: with a cap of 100 and 90 received, 10 more bytes pass and 11 stop the transfer.
  if (sink->received + n > sink->options->maximumBytes) {
    sink->overflow = true;
    return 0;  // stops the transfer
  }
  sink->received += n;
  if (sink->options->write) {
    if (!sink->options->write(data, n)) {
      sink->refused = true;
      return 0;
    }
  } else {
    sink->body->append(data, n);
  }
  return n;
}

int reportProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
  const auto* options = static_cast<const LWFetchOptions*>(user);
  if (options->cancelled && options->cancelled->load()) return 1;  // non-zero aborts the transfer
  if (options->progress) options->progress(uint64_t(std::max<curl_off_t>(received, 0)),
                                           uint64_t(std::max<curl_off_t>(expected, 0)));
  return 0;
}

}  // namespace

LWFetchResult LWFetchOverHTTPS(const std::string& address, const LWFetchOptions& options) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  LWFetchResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    result.error = "no transfer could be made";
    return result;
  }
  Sink sink{&result.body, &options};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  if (!options.certificateAuthorities.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.certificateAuthorities.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
  if (options.stallSeconds > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
  }
  // The default 30 gives 10 seconds to connect, while 5 gives 5. Zero means no overall limit to
  // curl, and its own default for connecting.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(options.timeoutSeconds, 10L));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maximumBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (options.cancelled && options.cancelled->load()) {
    result.error = "cancelled";
    return result;
  }
  // Curl leaves progress reporting off by default, so the callback is installed and switched on
  // only when somebody needs it.
  if (options.cancelled || options.progress) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<LWFetchOptions*>(&options));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  // The order matters: a stop requested by a callback also makes curl return an error code, so the
  // specific causes are tested before the general one.
  if (sink.overflow) {
    result.error = "the answer is larger than allowed";
  } else if (sink.refused) {
    result.error = "the answer could not be stored";
  } else if (options.cancelled && options.cancelled->load()) {
    result.error = "cancelled";
  } else if (code != CURLE_OK) {
    result.error = curl_easy_strerror(code);
  } else if (result.status != 200) {
    result.error = "the server answered " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  // A partial body is not handed out. Pieces already passed to options.write cannot be taken back
  // here.
  if (!result.ok) result.body.clear();
  return result;
}
