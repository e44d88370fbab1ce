// The engine's object model: every engine object is a CBaseObject with list
// links, a place in a parent/child tree, a reference count and a name.
// Managers (CBaseMgr) list the objects of one kind without holding
// references; device objects register with their manager and hold one
// reference to it.
#pragma once
#include <cstdint>

#include "platform/d3d9.h"

class CTexture;

class CBaseObject {
 public:
  CBaseObject() = default;
  virtual ~CBaseObject();
  virtual bool Reserved1(void*, void*, void*) { return false; }
  virtual bool Reserved2(void*, void*, void*) { return false; }
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  // Reference counting: the last release deletes the object.
  void AddRef() { ++ref_count_; }
  int32_t Release();
  int32_t RefCount() const { return ref_count_; }

  // Appends a child; the child's creation reference passes to this object.
  void AddChild(CBaseObject* child);
  // Copies at most 259 characters and the terminator.
  void SetName(const char* text);
  const char* Name() const { return name_; }

  CBaseObject* Prev() const { return prev_; }
  CBaseObject* Next() const { return next_; }
  CBaseObject* Parent() const { return parent_; }
  CBaseObject* FirstChild() const { return first_child_; }
  CBaseObject* NextSibling() const { return next_sibling_; }
  uint32_t ChildCount() const { return child_count_; }

 private:
  friend class CBaseList;
  CBaseObject* prev_ = nullptr;
  CBaseObject* next_ = nullptr;
  CBaseObject* parent_ = nullptr;
  CBaseObject* first_child_ = nullptr;
  CBaseObject* next_sibling_ = nullptr;
  int32_t ref_count_ = 1;
  uint32_t child_count_ = 0;
  char name_[260] = {};
};

// An intrusive doubly linked list; it neither owns nor references members.
class CBaseList : public CBaseObject {
 public:
  void Add(CBaseObject* object);
  void Remove(CBaseObject* object);
  CBaseObject* Head() const { return head_; }
  CBaseObject* Tail() const { return tail_; }
  uint32_t Count() const { return count_; }

 private:
  CBaseObject* head_ = nullptr;
  CBaseObject* tail_ = nullptr;
  uint32_t count_ = 0;
};

class CDeviceObject;

// The manager of one kind of engine object, holding a device reference.
class CBaseMgr : public CBaseList {
 public:
  explicit CBaseMgr(IDirect3DDevice9* device);
  ~CBaseMgr() override;
  virtual bool GetDevice(IDirect3DDevice9** out);
  virtual IDirect3DDevice9* Device();
  virtual HWND FocusWindow();
  virtual void OnLostDevice() {}
  virtual void OnResetDevice() {}

 private:
  IDirect3DDevice9* device_ = nullptr;
};

// A manager that passes device loss and reset to its objects in list order.
class CDeviceObjectMgr : public CBaseMgr {
 public:
  using CBaseMgr::CBaseMgr;
  void OnLostDevice() override;
  void OnResetDevice() override;
};

class CDeviceObject : public CBaseObject {
 public:
  explicit CDeviceObject(CBaseMgr* manager);
  ~CDeviceObject() override;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
  virtual HRESULT SetTexture(uint32_t stage, CTexture* texture);
  // The text lives in a buffer of its own that the next call overwrites.
  virtual const char* GetErrorText(HRESULT code);
  virtual IDirect3DDevice9* GetDevice();
  virtual HWND GetWindow();

  CBaseMgr* Manager() const { return manager_; }

 private:
  friend class CBaseMgr;
  CBaseMgr* manager_ = nullptr;
};
