// The viewer link lock between threads of one process: a mutex belongs to a
// thread, so threads stand in for the bridges that take turns.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "bridge/modes/link_lock.h"

namespace {

// Runs body on a thread of its own; Join waits for it.
class Thread {
 public:
  explicit Thread(std::function<void()> body) : body_(std::move(body)) {
    handle_ = CreateThread(nullptr, 0, &Thread::Run, this, 0, nullptr);
  }
  ~Thread() { Join(); }
  bool Join(DWORD timeoutMs = 30000) {
    if (!handle_) return true;
    const bool ended = WaitForSingleObject(handle_, timeoutMs) == WAIT_OBJECT_0;
    if (ended) {
      CloseHandle(handle_);
      handle_ = nullptr;
    }
    return ended;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<Thread*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  HANDLE handle_ = nullptr;
};

TEST(LinkLock, SecondHolderTimesOutWhileHeldAndGetsItOnceReleased) {
  CLinkLock first;
  ASSERT_TRUE(first.Held());
  bool second = true;
  Thread([&] { second = CLinkLock(200).Held(); }).Join();
  EXPECT_FALSE(second) << "the lock is held by the first";

  first.Release();
  EXPECT_FALSE(first.Held());
  first.Release();  // a second release changes nothing
  Thread([&] { second = CLinkLock(200).Held(); }).Join();
  EXPECT_TRUE(second);
}

TEST(LinkLock, WaiterRunsAsSoonAsTheHolderLetsGo) {
  HANDLE waiting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool got = false;
  CLinkLock holder;
  ASSERT_TRUE(holder.Held());
  Thread waiter([&] {
    SetEvent(waiting);
    got = CLinkLock(20000).Held();
  });
  ASSERT_EQ(WaitForSingleObject(waiting, 10000), WAIT_OBJECT_0);
  holder.Release();
  EXPECT_TRUE(waiter.Join(10000));
  CloseHandle(waiting);
  EXPECT_TRUE(got);
}

TEST(LinkLock, LockOfAHolderThatEndedWithoutReleasingIsTakenOver) {
  // The thread ends while its lock object, never destroyed, still holds it.
  Thread([] { new CLinkLock; }).Join();
  bool got = false;
  Thread([&] { got = CLinkLock(2000).Held(); }).Join();
  EXPECT_TRUE(got);
}

LRESULT CALLBACK AnswerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) return 4711;
  return DefWindowProcA(wnd, msg, wp, lp);
}

TEST(LinkLock, WaiterAnswersMessagesSentToItsWindowsWhileItWaits) {
  // A holder that connects to the viewer broadcasts to every top-level
  // window, the waiting bridge's DDE windows among them: a waiter that does
  // not answer would hold the holder up, and the holder it.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = AnswerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LinkLockTestWindow";
  RegisterClassA(&wc);
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND waiterWindow = nullptr;
  bool got = false;
  CLinkLock holder;
  ASSERT_TRUE(holder.Held());
  Thread waiter([&] {
    waiterWindow = CreateWindowA("LinkLockTestWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetEvent(ready);
    got = CLinkLock(20000).Held();
    DestroyWindow(waiterWindow);
  });
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  ASSERT_NE(waiterWindow, nullptr);
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutA(waiterWindow, WM_APP, 0, 0, SMTO_NORMAL, 5000, &answer);
  holder.Release();
  EXPECT_TRUE(waiter.Join());
  CloseHandle(ready);
  EXPECT_NE(sent, 0) << "the waiting thread did not answer";
  EXPECT_EQ(answer, 4711u);
  EXPECT_TRUE(got);
}

// The bound a test may set for the bridges it starts: only a plain number
// from 1 up to the product's own bound counts; anything else keeps the 60 s.
TEST(LinkLock, TestBoundFromTheEnvironmentIsTakenOnlyWhenItIsANumberInRange) {
  struct Case {
    const char* text;
    DWORD bound;
  };
  const Case cases[] = {
      {nullptr, LINK_LOCK_WAIT_MS}, {"", LINK_LOCK_WAIT_MS},      {"3000", 3000},
      {"1", 1},                     {"60000", 60000},             {"60001", LINK_LOCK_WAIT_MS},
      {"0", LINK_LOCK_WAIT_MS},     {"-5", LINK_LOCK_WAIT_MS},    {"+5", LINK_LOCK_WAIT_MS},
      {" 5", LINK_LOCK_WAIT_MS},    {"5s", LINK_LOCK_WAIT_MS},    {"99999999999999999999", LINK_LOCK_WAIT_MS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkLockWaitFromText(c.text), c.bound) << (c.text ? c.text : "(not set)");
  }

  ASSERT_TRUE(SetEnvironmentVariableA(LINK_LOCK_TEST_WAIT_VARIABLE, "1500"));
  EXPECT_EQ(LinkLockWaitMs(), 1500u);
  ASSERT_TRUE(SetEnvironmentVariableA(LINK_LOCK_TEST_WAIT_VARIABLE, "12345678901234567890123"));
  EXPECT_EQ(LinkLockWaitMs(), LINK_LOCK_WAIT_MS);
  ASSERT_TRUE(SetEnvironmentVariableA(LINK_LOCK_TEST_WAIT_VARIABLE, nullptr));
  EXPECT_EQ(LinkLockWaitMs(), LINK_LOCK_WAIT_MS);
}

}  // namespace
