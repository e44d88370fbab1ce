/*
 * Checks the reference-counted object tree, the list, the managers that hold a device and the
 * device objects registered with them. FakeDevice and FakeTexture only count references, while
 * Thing and Node log what happens to them in g_events, so tests can compare both counts and order.
 * A device object holds a reference on its manager and stays in its list until it is deleted, or
 * until the manager goes first and detaches it.
 */
#include "framework/CBaseObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CTexture.h"
#include "framework/D3DErrorText.h"
#include "platform/d3d9_stub.h"

namespace {

// A made-up handle that is only compared, never used as a window.
HWND const kFocus = reinterpret_cast<HWND>(uintptr_t(0x1234));

// Release counts down but deletes nothing, so the fake can live on the stack and its count can be
// read at the end. The starting 1 stands for the test's own reference.
class FakeDevice : public D3DDevice9Stub {
 public:
  ULONG refs = 1;
  // Calls in order, as stage and raw pointer; no reference is taken, so the texture counts show
  // only what the engine code does.
  std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> set_textures;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // The focus window given here is the one FocusWindow and GetWindow are expected to return.
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override {
    *p = D3DDEVICE_CREATION_PARAMETERS{0, D3DDEVTYPE_HAL, kFocus, 0};
    return D3D_OK;
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* t) override {
    set_textures.push_back({stage, t});
    return D3D_OK;
  }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, DWORD, float, DWORD) override { return D3D_OK; }
  HRESULT BeginScene() override { return D3D_OK; }
  HRESULT EndScene() override { return D3D_OK; }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3D_OK; }
};

class FakeTexture : public D3DTexture9Stub {
 public:
  ULONG refs = 1;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
};

// Shared by all tests here; SetUp empties it before each one.
std::vector<std::string> g_events;

class Thing : public CDeviceObject {
 public:
  Thing(CBaseMgr* m, const char* name) : CDeviceObject(m) { SetName(name); }
  // Runs before the base destructor, so the name is still readable.
  ~Thing() override { g_events.push_back(std::string("delete ") + Name()); }
  void OnLostDevice() override { g_events.push_back(std::string("lost ") + Name()); }
  void OnResetDevice() override { g_events.push_back(std::string("reset ") + Name()); }
};

class Node : public CBaseObject {
 public:
  explicit Node(const char* name) { SetName(name); }
  ~Node() override { g_events.push_back(std::string("delete ") + Name()); }
};

// Follows the Next links only; the tests check Prev and Tail on their own.
std::vector<CBaseObject*> members(const CBaseList& l) {
  std::vector<CBaseObject*> out;
  for (CBaseObject* o = l.Head(); o; o = o->Next()) out.push_back(o);
  return out;
}

struct ObjectModel : ::testing::Test {
  void SetUp() override { g_events.clear(); }
};

}  // namespace

TEST_F(ObjectModel, ListAddAndRemoveKeepLinksAndCount) {
  CBaseList list;
  Node a("a"), b("b"), c("c");
  list.Add(&a);
  // Taking out the sole member has to clear both ends of the list.
  list.Remove(&a);  // the only member
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Tail(), nullptr);
  EXPECT_EQ(list.Count(), 0u);

  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  EXPECT_EQ(members(list), (std::vector<CBaseObject*>{&a, &b, &c}));
  list.Remove(&a);  // the head
  EXPECT_EQ(list.Head(), &b);
  EXPECT_EQ(b.Prev(), nullptr);
  list.Remove(&c);  // the tail
  EXPECT_EQ(list.Tail(), &b);
  EXPECT_EQ(b.Next(), nullptr);
  EXPECT_EQ(list.Count(), 1u);
  list.Add(&a);
  list.Add(&c);
  list.Remove(&a);  // a middle member
  EXPECT_EQ(members(list), (std::vector<CBaseObject*>{&b, &c}));
  EXPECT_EQ(c.Prev(), &b);
  // The nodes are declared after the list and so are destroyed before it. Taking them out leaves
  // the list no pointers to dead nodes.
  list.Remove(&b);
  list.Remove(&c);
}

TEST_F(ObjectModel, ReferenceCountStartsAtOneAndTheLastReleaseDeletes) {
  Node* n = new Node("n");
  EXPECT_EQ(n->RefCount(), 1);
  n->AddRef();
  // Release returns the count that remains, and 0 means the object is gone.
  EXPECT_EQ(n->Release(), 1);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(n->Release(), 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete n"}));
}

TEST_F(ObjectModel, ParentTeardownReleasesChildrenAndSparesHeldOnes) {
  Node* parent = new Node("parent");
  Node* kept = new Node("kept");
  Node* owned = new Node("owned");
  parent->AddChild(kept);
  parent->AddChild(owned);
  EXPECT_EQ(parent->FirstChild(), kept);
  EXPECT_EQ(kept->NextSibling(), owned);
  EXPECT_EQ(parent->ChildCount(), 2u);
  kept->AddRef();  // held elsewhere too

  // AddChild takes over the creator's reference and adds none: kept goes from 1 to 2 by AddRef,
  // and the parent's teardown brings it back to 1.
  parent->Release();
  // The parent logs first because its children are released after its own destructor body has run.
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete parent", "delete owned"}));
  EXPECT_EQ(kept->Parent(), nullptr);
  EXPECT_EQ(kept->RefCount(), 1);
  kept->Release();
}

TEST_F(ObjectModel, ChildDestroyedFirstLeavesItsParentsChain) {
  Node* parent = new Node("parent");
  Node* first = new Node("first");
  Node* middle = new Node("middle");
  Node* last = new Node("last");
  parent->AddChild(first);
  parent->AddChild(middle);
  parent->AddChild(last);
  // This drops the one reference the parent relied on, so the child has to unlink itself and join
  // its neighbours as it is deleted.
  middle->Release();  // a child in the middle of the chain
  EXPECT_EQ(parent->ChildCount(), 2u);
  EXPECT_EQ(first->NextSibling(), last);
  first->Release();  // the first child
  EXPECT_EQ(parent->FirstChild(), last);
  g_events.clear();
  parent->Release();
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete parent", "delete last"}));
}

TEST_F(ObjectModel, LongNamesAreCut) {
  Node n("");
  std::string longer(300, 'x');
  n.SetName(longer.c_str());
  // 259 characters and the ending zero make 260 bytes.
  EXPECT_EQ(std::string(n.Name()), std::string(259, 'x'));
}

TEST_F(ObjectModel, ManagerHoldsTheDeviceAndHandsItOut) {
  FakeDevice device;
  {
    CBaseMgr mgr(&device);
    // The manager adds its own reference to the test's one. GetDevice below adds another for the
    // caller, who must release it.
    EXPECT_EQ(device.refs, 2u);
    IDirect3DDevice9* out = nullptr;
    ASSERT_TRUE(mgr.GetDevice(&out));
    EXPECT_EQ(out, &device);
    EXPECT_EQ(device.refs, 3u);
    out->Release();
    EXPECT_EQ(mgr.FocusWindow(), kFocus);
  }
  EXPECT_EQ(device.refs, 1u);

  CBaseMgr none(nullptr);
  // A mark to show that a manager without a device leaves the output alone.
  IDirect3DDevice9* untouched = reinterpret_cast<IDirect3DDevice9*>(uintptr_t(1));
  EXPECT_FALSE(none.GetDevice(&untouched));
  EXPECT_EQ(untouched, reinterpret_cast<IDirect3DDevice9*>(uintptr_t(1)));
  EXPECT_EQ(none.FocusWindow(), nullptr);
  EXPECT_EQ(none.Device(), nullptr);
}

TEST_F(ObjectModel, DeviceObjectsRegisterAndHearLossInCreationOrder) {
  FakeDevice device;
  auto* mgr = new CDeviceObjectMgr(&device);
  auto* a = new Thing(mgr, "a");
  auto* b = new Thing(mgr, "b");
  EXPECT_EQ(mgr->Count(), 2u);
  EXPECT_EQ(mgr->RefCount(), 3);  // its own and one per object
  EXPECT_EQ(a->GetWindow(), kFocus);
  mgr->OnLostDevice();
  mgr->OnResetDevice();
  EXPECT_EQ(g_events, (std::vector<std::string>{"lost a", "lost b", "reset a", "reset b"}));

  CBaseMgr plain(&device);  // passes nothing on
  plain.OnLostDevice();
  EXPECT_EQ(g_events.size(), 4u);

  a->Release();
  EXPECT_EQ(mgr->Count(), 1u);
  EXPECT_EQ(mgr->Head(), b);
  // The deleted object leaves the list and gives back its reference on the manager, so 3 becomes
  // 2.
  EXPECT_EQ(mgr->RefCount(), 2);
  b->Release();
  delete mgr;
}

TEST_F(ObjectModel, ManagerTeardownDeletesUnheldObjectsAndDetachesSurvivors) {
  FakeDevice device;
  auto* mgr = new CDeviceObjectMgr(&device);
  new Thing(mgr, "a");
  auto* survivor = new Thing(mgr, "survivor");
  new Thing(mgr, "c");
  // The count is now 2. The manager's teardown releases one reference per object, which deletes a
  // and c but leaves this one at 1.
  survivor->AddRef();  // held outside the engine as well

  delete mgr;  // as the shutdown does, whatever the count
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete a", "delete c"}));
  EXPECT_EQ(device.refs, 1u);
  EXPECT_EQ(survivor->RefCount(), 1);
  EXPECT_EQ(survivor->Manager(), nullptr);
  EXPECT_EQ(survivor->GetDevice(), nullptr);
  EXPECT_EQ(survivor->GetWindow(), nullptr);
  // With no manager there is no device to pass the call to, so it reports an error instead.
  EXPECT_EQ(survivor->SetTexture(0, nullptr), D3DERR_INVALIDCALL);
  survivor->Release();  // must not reach the destroyed manager
  EXPECT_EQ(g_events.back(), "delete survivor");
}

TEST_F(ObjectModel, SetTextureBindsThroughTheDeviceAndBalancesReferences) {
  FakeDevice device;
  FakeTexture raw;
  CDeviceObjectMgr mgr(&device);
  auto* texture = new CTexture(&mgr, &raw);
  auto* user = new Thing(&mgr, "user");
  // CTexture takes a reference of its own beside the test's one, and gives it back when it is
  // deleted.
  EXPECT_EQ(raw.refs, 2u);
  EXPECT_EQ(user->SetTexture(1, texture), D3D_OK);
  EXPECT_EQ(raw.refs, 2u);  // the reference taken for the call was given back
  // A null texture is passed on as null, which unbinds the stage.
  EXPECT_EQ(user->SetTexture(2, nullptr), D3D_OK);
  ASSERT_EQ(device.set_textures.size(), 2u);
  EXPECT_EQ(device.set_textures[0], (std::pair<DWORD, IDirect3DBaseTexture9*>{1, &raw}));
  EXPECT_EQ(device.set_textures[1], (std::pair<DWORD, IDirect3DBaseTexture9*>{2, nullptr}));
  user->Release();
  texture->Release();
  EXPECT_EQ(raw.refs, 1u);
}

TEST_F(ObjectModel, ErrorTextsComeFromTheResultTable) {
  FakeDevice device;
  CDeviceObjectMgr mgr(&device);
  auto* t = new Thing(&mgr, "t");
  // 0x88760868 is D3DERR_DEVICELOST. Such codes have the top bit set, hence the cast to a signed
  // value.
  EXPECT_STREQ(t->GetErrorText(int32_t(0x88760868u)), "デバイスが失われていて、現時点では復元できないため、レンダリングは不可能である。");
  EXPECT_STREQ(t->GetErrorText(int32_t(0x88760820u)), "未知のエラー。");
  EXPECT_STREQ(d3d_error_text(0), "エラーは発生していない。");
  // The space at the end belongs to the expected text.
  EXPECT_STREQ(d3d_error_text(int32_t(0x88760B55u)), "メッシュが無効である。 ");
  t->Release();
}
