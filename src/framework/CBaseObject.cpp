/*
 * Implements reference counting, the parent/child tree, the intrusive manager lists and the device
 * objects that join them. A device object enters its manager's list on construction and leaves it
 * on destruction, holding a reference to the manager in between. The list itself holds none, so
 * code that walks it must take care when objects are deleted.
 */
#include "framework/CBaseObject.h"

#include <cstring>

#include "framework/CTexture.h"
#include "framework/D3DErrorText.h"

CBaseObject::~CBaseObject() {
  // Leaves the parent's chain first, so that the parent keeps no pointer to freed memory.
  if (parent_) {
    --parent_->child_count_;
    if (parent_->first_child_ == this) {
      parent_->first_child_ = next_sibling_;
    } else {
      CBaseObject* c = parent_->first_child_;
      while (c && c->next_sibling_ != this) c = c->next_sibling_;
      if (c) c->next_sibling_ = next_sibling_;
    }
  }
  // A child's release may delete it; its own teardown must not walk back
  // into this chain, so each link is taken and cut first.
  for (CBaseObject* c = first_child_; c;) {
    CBaseObject* next = c->next_sibling_;
    c->parent_ = nullptr;
    c->Release();
    c = next;
  }
}

// A result of 0 means the object is gone and must not be touched again.
int32_t CBaseObject::Release() {
  int32_t left = --ref_count_;
  if (left == 0) delete this;
  return left;
}

// Walks to the end to keep children in the order added. The child must not already have a parent,
// as its sibling link is overwritten.
void CBaseObject::AddChild(CBaseObject* child) {
  child->next_sibling_ = nullptr;
  if (!first_child_) {
    first_child_ = child;
  } else {
    CBaseObject* c = first_child_;
    while (c->next_sibling_) c = c->next_sibling_;
    c->next_sibling_ = child;
  }
  child->parent_ = this;
  ++child_count_;
}

void CBaseObject::SetName(const char* text) {
  std::strncpy(name_, text ? text : "", sizeof name_ - 1);
  name_[sizeof name_ - 1] = '\0';
}

// The links live in the object, so it can be in one list at a time.
void CBaseList::Add(CBaseObject* object) {
  object->prev_ = tail_;
  object->next_ = nullptr;
  if (tail_) tail_->next_ = object;
  else head_ = object;
  tail_ = object;
  ++count_;
}

// The object must be a member, since the count drops without a check.
void CBaseList::Remove(CBaseObject* object) {
  if (object->prev_) object->prev_->next_ = object->next_;
  if (object->next_) object->next_->prev_ = object->prev_;
  if (head_ == object) head_ = object->next_;
  if (tail_ == object) tail_ = object->prev_;
  --count_;
}

CBaseMgr::CBaseMgr(IDirect3DDevice9* device) : device_(device) {
  if (device_) device_->AddRef();
}

// Releases the list's objects. One that is still held elsewhere survives
// the release: it is unlinked and forgets this manager, so its later
// teardown does not reach into a destroyed manager.
CBaseMgr::~CBaseMgr() {
  for (CBaseObject* o = Head(); o;) {
    CBaseObject* next = o->Next();
    // An object with a single reference needs no unlinking here if it is a CDeviceObject, whose
    // destructor does it.
    if (o->RefCount() > 1) {
      Remove(o);
      if (auto* d = dynamic_cast<CDeviceObject*>(o)) d->manager_ = nullptr;
    }
    o->Release();
    o = next;
  }
  if (device_) device_->Release();
  device_ = nullptr;
}

// The caller must release the device it receives; Device() below lends its pointer without adding
// a reference.
bool CBaseMgr::GetDevice(IDirect3DDevice9** out) {
  if (!device_) return false;
  *out = device_;
  device_->AddRef();
  return true;
}

IDirect3DDevice9* CBaseMgr::Device() { return device_; }

HWND CBaseMgr::FocusWindow() {
  if (!device_) return nullptr;
  // Zeroed so that a failed query yields a null window.
  D3DDEVICE_CREATION_PARAMETERS p{};
  device_->GetCreationParameters(&p);
  return p.hFocusWindow;
}

void CDeviceObjectMgr::OnLostDevice() {
  // The next link is read after the callback, so a handler must not delete or unlink its own
  // object.
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (auto* d = dynamic_cast<CDeviceObject*>(o)) d->OnLostDevice();
}

void CDeviceObjectMgr::OnResetDevice() {
  for (CBaseObject* o = Head(); o; o = o->Next())
    if (auto* d = dynamic_cast<CDeviceObject*>(o)) d->OnResetDevice();
}

// A null manager is allowed; the object then has no device or window.
CDeviceObject::CDeviceObject(CBaseMgr* manager) : manager_(manager) {
  if (manager_) {
    manager_->AddRef();
    manager_->Add(this);
  }
}

CDeviceObject::~CDeviceObject() {
  if (manager_) {
    // Unlinking comes first because the release may delete the manager.
    manager_->Remove(this);
    manager_->Release();
  }
}

HRESULT CDeviceObject::SetTexture(uint32_t stage, CTexture* texture) {
  IDirect3DDevice9* device = GetDevice();
  if (!device) return D3DERR_INVALIDCALL;
  if (!texture) return device->SetTexture(stage, nullptr);
  IDirect3DTexture9* t = texture->GetTexture();
  HRESULT hr = device->SetTexture(stage, t);
  // Gives back the reference taken by GetTexture; the device holds its own while the texture is
  // bound.
  if (t) t->Release();
  return hr;
}

const char* CDeviceObject::GetErrorText(HRESULT code) {
  static char buffer[256];
  d3d_error_text_copy(code, buffer, sizeof buffer);
  return buffer;
}

IDirect3DDevice9* CDeviceObject::GetDevice() { return manager_ ? manager_->Device() : nullptr; }
HWND CDeviceObject::GetWindow() { return manager_ ? manager_->FocusWindow() : nullptr; }
