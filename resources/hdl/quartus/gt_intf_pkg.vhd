-- pending: package gt_intf_pkg
package gt_intf_pkg is
end package gt_intf_pkg;
