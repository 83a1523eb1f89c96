#pragma once
// The coroutine library under one name: some C++ libraries (libc++ 13, the
// browser build's) still ship it only as <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace vp::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace vp::co
#else
#include <experimental/coroutine>
namespace vp::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace vp::co
#endif
