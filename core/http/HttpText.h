// Readers of HTTP answers, Basic credentials and URL encoding for ZHttpTran's callers. Every
// output lands zero-terminated inside the capacity the caller names.
#pragma once

#include <cstddef>
#include <cstdint>

// The number after the first "HTTP/1.1 " in the text, or, when `allowHttp10` and that is
// missing, after the first "HTTP/1.0 "; 0 when neither is there or no number follows.
int ParseHttpStatus(const char* text, bool allowHttp10);

// The status of an answer once its first line end (CR LF or LF CR) is in, else 0.
int GetHttpStatus(const char* answer);

// The start of the body (after the first CR LF CR LF or LF CR LF CR), or null. `status`
// (may be null) gets GetHttpStatus; any status other than 200 gives null.
const char* FindHttpBody(const char* answer, int* status);

// What an answer's head says about its total length (head and body).
enum class HttpLength { Unknown, Known, TooLarge };
// Known once the headers are complete, the first line (its first 254 characters) holds "OK",
// "Ok" or "ok" and a Content-Length header holds a plain decimal number; `total` is then the
// head's length plus that number. TooLarge when the total would exceed `limit`.
HttpLength HttpAnswerLength(const char* data, size_t size, uint64_t limit, uint64_t* total);

// The base64 form (line feed after every 76 characters) of "user:password" into `out`.
// False when the joined text has 256 bytes or more, or the result and its terminator do not
// fit in `outSize` bytes (`out` is then the empty text).
bool MakeBasicCredentials(const char* user, const char* password, char* out, size_t outSize);

// Decodes base64 text shorter than 256 bytes and splits it at its first ':'. The two parts
// are cut to fit their buffers and always terminated. False for bad base64 or no ':'.
bool ParseBasicCredentials(const char* encoded, char* user, size_t userSize, char* password,
                           size_t passwordSize);

// ASCII letters, digits and "$-_.+!*'()," stay; every other byte becomes "%XX" (upper-case
// hexadecimal). Returns `out`, zero-terminated; null when the result does not fit in
// `capacity` bytes (`out` is then the empty text).
char* UrlEncode(const char* text, char* out, size_t capacity);
